// Texts of the life areas screen, in all seven locales.
import type { TextTable } from '@/i18n';

const EN = {
  title: 'Spheres', subtitle: 'The areas of your life that goals, tasks and habits are filed under.',
  hidden: 'Hidden: not offered for new goals, tasks and habits.', rest: 'Always shown: rest blocks pay their XP to this sphere.',
  lastVisible: 'The last visible sphere cannot be hidden.', add: 'Add sphere', edit: 'Edit sphere', create: 'New sphere',
  name: 'Name', namePlaceholder: 'Sphere name', taken: 'A sphere with this name and color already exists.', color: 'Color',
  description: 'Description', descriptionPlaceholder: 'What belongs here', cancel: 'Cancel', save: 'Save', shown: 'Shown',
  career: 'Blue', health: 'Green', finance: 'Yellow', relations: 'Purple', growth: 'Orange',
};
export const SPHERES_TEXT: TextTable<typeof EN> = {
  en: EN,
  ru: {
    title: 'Сферы', subtitle: 'Области жизни, к которым относятся цели, задачи и привычки.',
    hidden: 'Скрыта: не предлагается для новых целей, задач и привычек.', rest: 'Всегда видна: блоки отдыха начисляют XP в эту сферу.',
    lastVisible: 'Последнюю видимую сферу нельзя скрыть.', add: 'Добавить сферу', edit: 'Изменить сферу', create: 'Новая сфера',
    name: 'Название', namePlaceholder: 'Название сферы', taken: 'Сфера с таким названием и цветом уже есть.', color: 'Цвет',
    description: 'Описание', descriptionPlaceholder: 'Что сюда относится', cancel: 'Отмена', save: 'Сохранить', shown: 'Видна',
    career: 'Синий', health: 'Зелёный', finance: 'Жёлтый', relations: 'Фиолетовый', growth: 'Оранжевый',
  },
  uk: {
    title: 'Сфери', subtitle: 'Галузі життя, до яких належать цілі, завдання і звички.',
    hidden: 'Прихована: не пропонується для нових цілей, завдань і звичок.', rest: 'Завжди видима: блоки відпочинку нараховують XP у цю сферу.',
    lastVisible: 'Останню видиму сферу не можна приховати.', add: 'Додати сферу', edit: 'Змінити сферу', create: 'Нова сфера',
    name: 'Назва', namePlaceholder: 'Назва сфери', taken: 'Сфера з такою назвою і кольором уже є.', color: 'Колір',
    description: 'Опис', descriptionPlaceholder: 'Що сюди належить', cancel: 'Скасувати', save: 'Зберегти', shown: 'Видима',
    career: 'Синій', health: 'Зелений', finance: 'Жовтий', relations: 'Фіолетовий', growth: 'Помаранчевий',
  },
  ro: {
    title: 'Sfere', subtitle: 'Zonele vieții tale în care sunt puse obiectivele, sarcinile și obiceiurile.',
    hidden: 'Ascunsă: nu e oferită pentru obiective, sarcini și obiceiuri noi.', rest: 'Mereu afișată: blocurile de odihnă îi plătesc XP acestei sfere.',
    lastVisible: 'Ultima sferă vizibilă nu poate fi ascunsă.', add: 'Adaugă sferă', edit: 'Editează sfera', create: 'Sferă nouă',
    name: 'Nume', namePlaceholder: 'Numele sferei', taken: 'Există deja o sferă cu acest nume și această culoare.', color: 'Culoare',
    description: 'Descriere', descriptionPlaceholder: 'Ce ține de ea', cancel: 'Anulează', save: 'Salvează', shown: 'Afișată',
    career: 'Albastru', health: 'Verde', finance: 'Galben', relations: 'Mov', growth: 'Portocaliu',
  },
  de: {
    title: 'Bereiche', subtitle: 'Die Bereiche deines Lebens, denen Ziele, Aufgaben und Gewohnheiten zugeordnet sind.',
    hidden: 'Ausgeblendet: wird für neue Ziele, Aufgaben und Gewohnheiten nicht angeboten.', rest: 'Immer sichtbar: Ruheblöcke zahlen ihre XP an diesen Bereich.',
    lastVisible: 'Der letzte sichtbare Bereich kann nicht ausgeblendet werden.', add: 'Bereich hinzufügen', edit: 'Bereich bearbeiten', create: 'Neuer Bereich',
    name: 'Name', namePlaceholder: 'Name des Bereichs', taken: 'Ein Bereich mit diesem Namen und dieser Farbe existiert schon.', color: 'Farbe',
    description: 'Beschreibung', descriptionPlaceholder: 'Was hierher gehört', cancel: 'Abbrechen', save: 'Speichern', shown: 'Sichtbar',
    career: 'Blau', health: 'Grün', finance: 'Gelb', relations: 'Lila', growth: 'Orange',
  },
  fr: {
    title: 'Sphères', subtitle: 'Les domaines de votre vie auxquels sont rattachés objectifs, tâches et habitudes.',
    hidden: 'Masquée : non proposée pour les nouveaux objectifs, tâches et habitudes.', rest: 'Toujours affichée : les blocs de repos versent leurs XP à cette sphère.',
    lastVisible: 'La dernière sphère visible ne peut pas être masquée.', add: 'Ajouter une sphère', edit: 'Modifier la sphère', create: 'Nouvelle sphère',
    name: 'Nom', namePlaceholder: 'Nom de la sphère', taken: 'Une sphère avec ce nom et cette couleur existe déjà.', color: 'Couleur',
    description: 'Description', descriptionPlaceholder: 'Ce qui en fait partie', cancel: 'Annuler', save: 'Enregistrer', shown: 'Affichée',
    career: 'Bleu', health: 'Vert', finance: 'Jaune', relations: 'Violet', growth: 'Orange',
  },
  es: {
    title: 'Esferas', subtitle: 'Las áreas de tu vida en las que se archivan objetivos, tareas y hábitos.',
    hidden: 'Oculta: no se ofrece para objetivos, tareas y hábitos nuevos.', rest: 'Siempre visible: los bloques de descanso pagan su XP a esta esfera.',
    lastVisible: 'La última esfera visible no se puede ocultar.', add: 'Añadir esfera', edit: 'Editar esfera', create: 'Nueva esfera',
    name: 'Nombre', namePlaceholder: 'Nombre de la esfera', taken: 'Ya existe una esfera con este nombre y color.', color: 'Color',
    description: 'Descripción', descriptionPlaceholder: 'Qué pertenece aquí', cancel: 'Cancelar', save: 'Guardar', shown: 'Visible',
    career: 'Azul', health: 'Verde', finance: 'Amarillo', relations: 'Morado', growth: 'Naranja',
  },
};
