// Texts of the rewards shop and the new-reward form, in all seven locales. {name} marks a value filled in;
// {unit} is the coin word for the count (`plural` of COIN_FORMS).
import type { TextTable } from '@/i18n';

export { fill } from '@/i18n';

const SHOP_EN = {
  title: 'Rewards', newReward: 'New reward', coins: '{balance} {unit}', balance: 'Coin balance',
  emptyTitle: 'No rewards yet', emptySubtitle: 'Recovery: free and always available. Bonuses are bought with coins',
  recovery: 'Recovery', bonuses: 'Bonuses', history: 'History', recoveryFree: 'Recovery, free', toSphere: '{xp} to the {sphere} sphere',
  need: 'Need {n} more', needOne: 'Need {n} more', used: 'Used', checkOff: 'Check off', buy: 'Buy', buyFor: 'Buy for {cost}', delete: 'Delete',
  spent: '-{coinsSpent} {unit}, {title}', credited: 'Credited, {xp}', notEnough: 'Not enough coins',
  deleteTitle: 'Delete this reward?', deleteText: 'This cannot be undone', cancel: 'Cancel', costCoins: '{cost} {unit}',
};
export const SHOP_TEXT: TextTable<typeof SHOP_EN> = {
  en: SHOP_EN,
  ru: {
    title: 'Награды', newReward: 'Новая награда', coins: '{balance} {unit}', balance: 'Баланс монет',
    emptyTitle: 'Наград пока нет', emptySubtitle: 'Восстановление: бесплатно и всегда доступно. Бонусы покупаются за монеты',
    recovery: 'Восстановление', bonuses: 'Бонусы', history: 'История', recoveryFree: 'Восстановление, бесплатно', toSphere: '{xp} в сферу «{sphere}»',
    need: 'Не хватает {n}', needOne: 'Не хватает {n}', used: 'Получено', checkOff: 'Отметить', buy: 'Купить', buyFor: 'Купить за {cost}', delete: 'Удалить',
    spent: '−{coinsSpent} {unit}, {title}', credited: 'Начислено, {xp}', notEnough: 'Недостаточно монет',
    deleteTitle: 'Удалить эту награду?', deleteText: 'Это нельзя отменить', cancel: 'Отмена', costCoins: '{cost} {unit}',
  },
  uk: {
    title: 'Нагороди', newReward: 'Нова нагорода', coins: '{balance} {unit}', balance: 'Баланс монет',
    emptyTitle: 'Нагород поки немає', emptySubtitle: 'Відновлення: безкоштовно й завжди доступно. Бонуси купуються за монети',
    recovery: 'Відновлення', bonuses: 'Бонуси', history: 'Історія', recoveryFree: 'Відновлення, безкоштовно', toSphere: '{xp} у сферу «{sphere}»',
    need: 'Бракує {n}', needOne: 'Бракує {n}', used: 'Отримано', checkOff: 'Відмітити', buy: 'Купити', buyFor: 'Купити за {cost}', delete: 'Видалити',
    spent: '−{coinsSpent} {unit}, {title}', credited: 'Зараховано, {xp}', notEnough: 'Недостатньо монет',
    deleteTitle: 'Видалити цю нагороду?', deleteText: 'Це не можна скасувати', cancel: 'Скасувати', costCoins: '{cost} {unit}',
  },
  ro: {
    title: 'Recompense', newReward: 'Recompensă nouă', coins: '{balance} {unit}', balance: 'Sold de monede',
    emptyTitle: 'Încă nu ai recompense', emptySubtitle: 'Refacere: gratuită și mereu disponibilă. Bonusurile se cumpără cu monede',
    recovery: 'Refacere', bonuses: 'Bonusuri', history: 'Istoric', recoveryFree: 'Refacere, gratuită', toSphere: '{xp} în sfera {sphere}',
    need: 'Mai trebuie {n}', needOne: 'Mai trebuie {n}', used: 'Folosită', checkOff: 'Bifează', buy: 'Cumpără', buyFor: 'Cumpără cu {cost}', delete: 'Șterge',
    spent: '-{coinsSpent} {unit}, {title}', credited: 'Creditat, {xp}', notEnough: 'Nu ai destule monede',
    deleteTitle: 'Ștergi această recompensă?', deleteText: 'Acțiunea nu poate fi anulată', cancel: 'Anulează', costCoins: '{cost} {unit}',
  },
  de: {
    title: 'Belohnungen', newReward: 'Neue Belohnung', coins: '{balance} {unit}', balance: 'Münzstand',
    emptyTitle: 'Noch keine Belohnungen', emptySubtitle: 'Erholung: kostenlos und immer verfügbar. Boni kauft man mit Münzen',
    recovery: 'Erholung', bonuses: 'Boni', history: 'Verlauf', recoveryFree: 'Erholung, kostenlos', toSphere: '{xp} für den Bereich {sphere}',
    need: 'Noch {n} nötig', needOne: 'Noch {n} nötig', used: 'Eingelöst', checkOff: 'Abhaken', buy: 'Kaufen', buyFor: 'Für {cost} kaufen', delete: 'Löschen',
    spent: '-{coinsSpent} {unit}, {title}', credited: 'Gutgeschrieben, {xp}', notEnough: 'Nicht genug Münzen',
    deleteTitle: 'Diese Belohnung löschen?', deleteText: 'Das lässt sich nicht rückgängig machen', cancel: 'Abbrechen', costCoins: '{cost} {unit}',
  },
  fr: {
    title: 'Récompenses', newReward: 'Nouvelle récompense', coins: '{balance} {unit}', balance: 'Solde de pièces',
    emptyTitle: 'Pas encore de récompenses', emptySubtitle: 'Récupération : gratuite et toujours disponible. Les bonus s\'achètent avec des pièces',
    recovery: 'Récupération', bonuses: 'Bonus', history: 'Historique', recoveryFree: 'Récupération, gratuite', toSphere: '{xp} pour la sphère {sphere}',
    need: 'Encore {n}', needOne: 'Encore {n}', used: 'Utilisée', checkOff: 'Cocher', buy: 'Acheter', buyFor: 'Acheter pour {cost}', delete: 'Supprimer',
    spent: '-{coinsSpent} {unit}, {title}', credited: 'Crédité, {xp}', notEnough: 'Pas assez de pièces',
    deleteTitle: 'Supprimer cette récompense ?', deleteText: 'C\'est irréversible', cancel: 'Annuler', costCoins: '{cost} {unit}',
  },
  es: {
    title: 'Recompensas', newReward: 'Nueva recompensa', coins: '{balance} {unit}', balance: 'Saldo de monedas',
    emptyTitle: 'Aún no hay recompensas', emptySubtitle: 'Recuperación: gratis y siempre disponible. Los bonos se compran con monedas',
    recovery: 'Recuperación', bonuses: 'Bonos', history: 'Historial', recoveryFree: 'Recuperación, gratis', toSphere: '{xp} para la esfera {sphere}',
    need: 'Faltan {n}', needOne: 'Falta {n}', used: 'Usada', checkOff: 'Marcar', buy: 'Comprar', buyFor: 'Comprar por {cost}', delete: 'Eliminar',
    spent: '-{coinsSpent} {unit}, {title}', credited: 'Abonado, {xp}', notEnough: 'No hay suficientes monedas',
    deleteTitle: '¿Eliminar esta recompensa?', deleteText: 'No se puede deshacer', cancel: 'Cancelar', costCoins: '{cost} {unit}',
  },
};

const FORM_EN = {
  title: 'New reward', name: 'Name', namePlaceholder: 'A movie night', category: 'Category', recovery: 'Recovery', bonus: 'Bonus',
  cost: 'Cost, coins', free: 'Free', freeHint: 'Rest is not bought with work', balanceHint: 'Balance: {balance}',
  repeatable: 'Repeatable', yes: 'Yes', no: 'No', create: 'Create', cancel: 'Cancel',
  discardTitle: 'Discard this reward?', discardText: 'What you entered will be lost. Are you sure you want to discard it?',
  keepEditing: 'Keep editing', discard: 'Discard', refused: 'The reward could not be saved: check the name and the cost',
};
export const FORM_TEXT: TextTable<typeof FORM_EN> = {
  en: FORM_EN,
  ru: {
    title: 'Новая награда', name: 'Название', namePlaceholder: 'Вечер кино', category: 'Категория', recovery: 'Восстановление', bonus: 'Бонус',
    cost: 'Цена, монеты', free: 'Бесплатно', freeHint: 'Отдых не покупается работой', balanceHint: 'Баланс: {balance}',
    repeatable: 'Многоразовая', yes: 'Да', no: 'Нет', create: 'Создать', cancel: 'Отмена',
    discardTitle: 'Отменить эту награду?', discardText: 'Введённое будет потеряно. Точно отменить?',
    keepEditing: 'Продолжить', discard: 'Отменить', refused: 'Награду не удалось сохранить: проверьте название и цену',
  },
  uk: {
    title: 'Нова нагорода', name: 'Назва', namePlaceholder: 'Вечір кіно', category: 'Категорія', recovery: 'Відновлення', bonus: 'Бонус',
    cost: 'Ціна, монети', free: 'Безкоштовно', freeHint: 'Відпочинок не купується роботою', balanceHint: 'Баланс: {balance}',
    repeatable: 'Багаторазова', yes: 'Так', no: 'Ні', create: 'Створити', cancel: 'Скасувати',
    discardTitle: 'Скасувати цю нагороду?', discardText: 'Введене буде втрачено. Точно скасувати?',
    keepEditing: 'Продовжити', discard: 'Скасувати', refused: 'Нагороду не вдалося зберегти: перевірте назву й ціну',
  },
  ro: {
    title: 'Recompensă nouă', name: 'Nume', namePlaceholder: 'O seară de film', category: 'Categorie', recovery: 'Refacere', bonus: 'Bonus',
    cost: 'Cost, monede', free: 'Gratuit', freeHint: 'Odihna nu se cumpără cu muncă', balanceHint: 'Sold: {balance}',
    repeatable: 'Repetabilă', yes: 'Da', no: 'Nu', create: 'Creează', cancel: 'Anulează',
    discardTitle: 'Renunți la această recompensă?', discardText: 'Ce ai introdus se va pierde. Sigur vrei să renunți?',
    keepEditing: 'Continuă editarea', discard: 'Renunță', refused: 'Recompensa nu a putut fi salvată: verifică numele și costul',
  },
  de: {
    title: 'Neue Belohnung', name: 'Name', namePlaceholder: 'Ein Filmabend', category: 'Kategorie', recovery: 'Erholung', bonus: 'Bonus',
    cost: 'Kosten, Münzen', free: 'Kostenlos', freeHint: 'Erholung kauft man nicht mit Arbeit', balanceHint: 'Stand: {balance}',
    repeatable: 'Wiederholbar', yes: 'Ja', no: 'Nein', create: 'Erstellen', cancel: 'Abbrechen',
    discardTitle: 'Diese Belohnung verwerfen?', discardText: 'Deine Eingaben gehen verloren. Wirklich verwerfen?',
    keepEditing: 'Weiter bearbeiten', discard: 'Verwerfen', refused: 'Die Belohnung ließ sich nicht speichern: prüfe Name und Kosten',
  },
  fr: {
    title: 'Nouvelle récompense', name: 'Nom', namePlaceholder: 'Une soirée cinéma', category: 'Catégorie', recovery: 'Récupération', bonus: 'Bonus',
    cost: 'Coût, pièces', free: 'Gratuit', freeHint: 'Le repos ne s\'achète pas avec le travail', balanceHint: 'Solde : {balance}',
    repeatable: 'Répétable', yes: 'Oui', no: 'Non', create: 'Créer', cancel: 'Annuler',
    discardTitle: 'Abandonner cette récompense ?', discardText: 'Ce que vous avez saisi sera perdu. Voulez-vous vraiment abandonner ?',
    keepEditing: 'Continuer', discard: 'Abandonner', refused: 'La récompense n\'a pas pu être enregistrée : vérifiez le nom et le coût',
  },
  es: {
    title: 'Nueva recompensa', name: 'Nombre', namePlaceholder: 'Una noche de cine', category: 'Categoría', recovery: 'Recuperación', bonus: 'Bono',
    cost: 'Coste, monedas', free: 'Gratis', freeHint: 'El descanso no se compra con trabajo', balanceHint: 'Saldo: {balance}',
    repeatable: 'Repetible', yes: 'Sí', no: 'No', create: 'Crear', cancel: 'Cancelar',
    discardTitle: '¿Descartar esta recompensa?', discardText: 'Lo que has escrito se perderá. ¿Seguro que quieres descartarlo?',
    keepEditing: 'Seguir editando', discard: 'Descartar', refused: 'No se pudo guardar la recompensa: revisa el nombre y el coste',
  },
};
