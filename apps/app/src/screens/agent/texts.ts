// Texts of the assistant's chat, its key and model setup and the answer report dialog, in all seven locales.
import type { TextTable } from '@/i18n';

export { fill } from '@/i18n';

/** The service's key page and the prefix its keys start with. */
export const KEY_PAGE = 'https://openrouter.ai/keys';
export const KEY_PREFIX = 'sk-or-';

const CHAT_EN = {
  title: 'Agent', emptyTitle: 'Ask the agent anything', emptySubtitle: 'It can read and change your tasks, goals, habits and schedule.',
  conversations: 'Conversations', copy: 'Copy', copied: 'Copied', copyAnswer: 'Copy answer', report: 'Report', reportAnswer: 'Report this answer',
  fallbackName: 'Tool call', heading: 'Needs your confirmation', approve: 'Approve', reject: 'Reject', thinking: 'Thinking...',
  placeholder: 'Ask the agent...', send: 'Send', stop: 'Stop', newChat: 'New chat', empty: 'No conversations yet.', remove: 'Delete conversation',
  toolOk: 'done', toolFailed: 'failed',
  applied: (n: number) => (n === 1 ? 'This turn already applied 1 change.' : `This turn already applied ${n} changes.`),
};
export type ChatTexts = typeof CHAT_EN;
export const CHAT_TEXT: TextTable<ChatTexts> = {
  en: CHAT_EN,
  ru: {
    title: 'Агент', emptyTitle: 'Спросите агента о чём угодно', emptySubtitle: 'Он может читать и менять ваши задачи, цели, привычки и расписание.',
    conversations: 'Разговоры', copy: 'Копировать', copied: 'Скопировано', copyAnswer: 'Копировать ответ', report: 'Пожаловаться', reportAnswer: 'Пожаловаться на этот ответ',
    fallbackName: 'Вызов инструмента', heading: 'Нужно ваше подтверждение', approve: 'Одобрить', reject: 'Отклонить', thinking: 'Думает...',
    placeholder: 'Спросите агента...', send: 'Отправить', stop: 'Остановить', newChat: 'Новый чат', empty: 'Разговоров пока нет.', remove: 'Удалить разговор',
    toolOk: 'выполнено', toolFailed: 'не удалось',
    applied: (n) => `Изменений, уже внесённых за этот ход: ${n}.`,
  },
  uk: {
    title: 'Агент', emptyTitle: 'Запитайте агента про що завгодно', emptySubtitle: 'Він може читати й змінювати ваші завдання, цілі, звички та розклад.',
    conversations: 'Розмови', copy: 'Копіювати', copied: 'Скопійовано', copyAnswer: 'Копіювати відповідь', report: 'Поскаржитися', reportAnswer: 'Поскаржитися на цю відповідь',
    fallbackName: 'Виклик інструмента', heading: 'Потрібне ваше підтвердження', approve: 'Схвалити', reject: 'Відхилити', thinking: 'Думає...',
    placeholder: 'Запитайте агента...', send: 'Надіслати', stop: 'Зупинити', newChat: 'Новий чат', empty: 'Розмов поки немає.', remove: 'Видалити розмову',
    toolOk: 'виконано', toolFailed: 'не вдалося',
    applied: (n) => `Змін, уже внесених за цей хід: ${n}.`,
  },
  ro: {
    title: 'Agent', emptyTitle: 'Întreabă agentul orice', emptySubtitle: 'Poate citi și schimba sarcinile, obiectivele, obiceiurile și programul tău.',
    conversations: 'Conversații', copy: 'Copiază', copied: 'Copiat', copyAnswer: 'Copiază răspunsul', report: 'Raportează', reportAnswer: 'Raportează acest răspuns',
    fallbackName: 'Apel de unealtă', heading: 'Necesită confirmarea ta', approve: 'Aprobă', reject: 'Respinge', thinking: 'Se gândește...',
    placeholder: 'Întreabă agentul...', send: 'Trimite', stop: 'Oprește', newChat: 'Chat nou', empty: 'Încă nu ai conversații.', remove: 'Șterge conversația',
    toolOk: 'reușit', toolFailed: 'eșuat',
    applied: (n) => `Modificări deja aplicate în această tură: ${n}.`,
  },
  de: {
    title: 'Agent', emptyTitle: 'Frag den Agenten, was du willst', emptySubtitle: 'Er kann deine Aufgaben, Ziele, Gewohnheiten und deinen Zeitplan lesen und ändern.',
    conversations: 'Unterhaltungen', copy: 'Kopieren', copied: 'Kopiert', copyAnswer: 'Antwort kopieren', report: 'Melden', reportAnswer: 'Diese Antwort melden',
    fallbackName: 'Werkzeugaufruf', heading: 'Braucht deine Bestätigung', approve: 'Zustimmen', reject: 'Ablehnen', thinking: 'Denkt nach...',
    placeholder: 'Frag den Agenten...', send: 'Senden', stop: 'Stopp', newChat: 'Neuer Chat', empty: 'Noch keine Unterhaltungen.', remove: 'Unterhaltung löschen',
    toolOk: 'erledigt', toolFailed: 'fehlgeschlagen',
    applied: (n) => (n === 1 ? 'In diesem Durchgang wurde bereits 1 Änderung übernommen.' : `In diesem Durchgang wurden bereits ${n} Änderungen übernommen.`),
  },
  fr: {
    title: 'Agent', emptyTitle: 'Demandez ce que vous voulez à l’agent', emptySubtitle: 'Il peut lire et modifier vos tâches, objectifs, habitudes et votre planning.',
    conversations: 'Conversations', copy: 'Copier', copied: 'Copié', copyAnswer: 'Copier la réponse', report: 'Signaler', reportAnswer: 'Signaler cette réponse',
    fallbackName: 'Appel d’outil', heading: 'Votre confirmation est nécessaire', approve: 'Approuver', reject: 'Refuser', thinking: 'Réflexion...',
    placeholder: 'Demandez à l’agent...', send: 'Envoyer', stop: 'Arrêter', newChat: 'Nouveau chat', empty: 'Pas encore de conversations.', remove: 'Supprimer la conversation',
    toolOk: 'réussi', toolFailed: 'échoué',
    applied: (n) => (n <= 1 ? `Ce tour a déjà appliqué ${n} modification.` : `Ce tour a déjà appliqué ${n} modifications.`),
  },
  es: {
    title: 'Agente', emptyTitle: 'Pregúntale al agente lo que quieras', emptySubtitle: 'Puede leer y cambiar tus tareas, objetivos, hábitos y horario.',
    conversations: 'Conversaciones', copy: 'Copiar', copied: 'Copiado', copyAnswer: 'Copiar respuesta', report: 'Reportar', reportAnswer: 'Reportar esta respuesta',
    fallbackName: 'Llamada a herramienta', heading: 'Necesita tu confirmación', approve: 'Aprobar', reject: 'Rechazar', thinking: 'Pensando...',
    placeholder: 'Pregúntale al agente...', send: 'Enviar', stop: 'Detener', newChat: 'Nuevo chat', empty: 'Aún no hay conversaciones.', remove: 'Eliminar conversación',
    toolOk: 'hecho', toolFailed: 'falló',
    applied: (n) => (n === 1 ? 'En este turno ya se aplicó 1 cambio.' : `En este turno ya se aplicaron ${n} cambios.`),
  },
};

const KEY_EN = {
  title: 'Connect OpenRouter',
  desc: 'The agent calls OpenRouter with your own API key, stored only on this device. What you ask, and the goals and tasks it reads to answer, go to OpenRouter and the model provider. Only providers that, according to OpenRouter, do not keep them or train on them are used.',
  placeholder: `${KEY_PREFIX}...`, save: 'Save key', keyLabel: 'OpenRouter API key', saving: 'Checking...',
  invalid: 'That key was rejected. Check it and try again.',
  unreachable: 'Could not reach OpenRouter to check the key. Check the connection and try again.',
  failed: 'OpenRouter could not check the key just now. Try again in a moment.',
  getKey: 'Get a key at openrouter.ai/keys', current: 'Current key', forget: 'Forget key', cancel: 'Cancel', changeKey: 'Change API key',
  forgetTitle: 'Forget this key?', forgetDesc: 'The agent stops working until you enter a key again. Your conversations stay on this device.',
  model: 'Model', loading: 'Loading models...', error: 'Could not load models. Tap to retry.', empty: 'No tool-capable models available.', free: 'Free',
};
export type KeyTexts = typeof KEY_EN;
export const KEY_TEXT: TextTable<KeyTexts> = {
  en: KEY_EN,
  ru: {
    title: 'Подключите OpenRouter',
    desc: 'Агент обращается к OpenRouter с вашим собственным API-ключом, который хранится только на этом устройстве. Ваши вопросы, а также цели и задачи, которые он читает для ответа, уходят в OpenRouter и к поставщику модели. Используются только поставщики, которые, по данным OpenRouter, не хранят их и не обучаются на них.',
    placeholder: `${KEY_PREFIX}...`, save: 'Сохранить ключ', keyLabel: 'API-ключ OpenRouter', saving: 'Проверка...',
    invalid: 'Этот ключ отклонён. Проверьте его и попробуйте снова.',
    unreachable: 'Не удалось связаться с OpenRouter для проверки ключа. Проверьте подключение и попробуйте снова.',
    failed: 'OpenRouter сейчас не может проверить ключ. Попробуйте чуть позже.',
    getKey: 'Получить ключ на openrouter.ai/keys', current: 'Текущий ключ', forget: 'Забыть ключ', cancel: 'Отмена', changeKey: 'Сменить API-ключ',
    forgetTitle: 'Забыть этот ключ?', forgetDesc: 'Агент перестанет работать, пока вы снова не введёте ключ. Ваши разговоры останутся на этом устройстве.',
    model: 'Модель', loading: 'Загрузка моделей...', error: 'Не удалось загрузить модели. Нажмите, чтобы повторить.', empty: 'Нет моделей с поддержкой инструментов.', free: 'Бесплатно',
  },
  uk: {
    title: 'Підключіть OpenRouter',
    desc: 'Агент звертається до OpenRouter з вашим власним API-ключем, який зберігається лише на цьому пристрої. Ваші запитання, а також цілі й завдання, які він читає для відповіді, надходять до OpenRouter і постачальника моделі. Використовуються лише постачальники, які, за даними OpenRouter, не зберігають їх і не навчаються на них.',
    placeholder: `${KEY_PREFIX}...`, save: 'Зберегти ключ', keyLabel: 'API-ключ OpenRouter', saving: 'Перевірка...',
    invalid: 'Цей ключ відхилено. Перевірте його й спробуйте ще раз.',
    unreachable: 'Не вдалося зв’язатися з OpenRouter для перевірки ключа. Перевірте з’єднання й спробуйте ще раз.',
    failed: 'OpenRouter зараз не може перевірити ключ. Спробуйте трохи згодом.',
    getKey: 'Отримати ключ на openrouter.ai/keys', current: 'Поточний ключ', forget: 'Забути ключ', cancel: 'Скасувати', changeKey: 'Змінити API-ключ',
    forgetTitle: 'Забути цей ключ?', forgetDesc: 'Агент перестане працювати, доки ви знову не введете ключ. Ваші розмови залишаться на цьому пристрої.',
    model: 'Модель', loading: 'Завантаження моделей...', error: 'Не вдалося завантажити моделі. Натисніть, щоб повторити.', empty: 'Немає моделей із підтримкою інструментів.', free: 'Безкоштовно',
  },
  ro: {
    title: 'Conectează OpenRouter',
    desc: 'Agentul apelează OpenRouter cu propria ta cheie API, păstrată doar pe acest dispozitiv. Ce întrebi, precum și obiectivele și sarcinile pe care le citește pentru a răspunde, ajung la OpenRouter și la furnizorul modelului. Sunt folosiți doar furnizorii care, potrivit OpenRouter, nu le păstrează și nu se antrenează pe ele.',
    placeholder: `${KEY_PREFIX}...`, save: 'Salvează cheia', keyLabel: 'Cheie API OpenRouter', saving: 'Se verifică...',
    invalid: 'Cheia a fost respinsă. Verific-o și încearcă din nou.',
    unreachable: 'OpenRouter nu a putut fi contactat pentru verificarea cheii. Verifică conexiunea și încearcă din nou.',
    failed: 'OpenRouter nu poate verifica acum cheia. Încearcă din nou puțin mai târziu.',
    getKey: 'Obține o cheie la openrouter.ai/keys', current: 'Cheia actuală', forget: 'Uită cheia', cancel: 'Anulează', changeKey: 'Schimbă cheia API',
    forgetTitle: 'Uiți această cheie?', forgetDesc: 'Agentul nu mai funcționează până nu introduci din nou o cheie. Conversațiile rămân pe acest dispozitiv.',
    model: 'Model', loading: 'Se încarcă modelele...', error: 'Modelele nu au putut fi încărcate. Atinge pentru a reîncerca.', empty: 'Niciun model cu unelte disponibil.', free: 'Gratuit',
  },
  de: {
    title: 'OpenRouter verbinden',
    desc: 'Der Agent ruft OpenRouter mit deinem eigenen API-Schlüssel auf, der nur auf diesem Gerät gespeichert ist. Was du fragst und die Ziele und Aufgaben, die er für die Antwort liest, gehen an OpenRouter und den Anbieter des Modells. Es werden nur Anbieter genutzt, die laut OpenRouter sie weder aufbewahren noch damit trainieren.',
    placeholder: `${KEY_PREFIX}...`, save: 'Schlüssel speichern', keyLabel: 'OpenRouter-API-Schlüssel', saving: 'Wird geprüft...',
    invalid: 'Dieser Schlüssel wurde abgelehnt. Prüfe ihn und versuche es erneut.',
    unreachable: 'OpenRouter war zum Prüfen des Schlüssels nicht erreichbar. Prüfe die Verbindung und versuche es erneut.',
    failed: 'OpenRouter kann den Schlüssel gerade nicht prüfen. Versuche es gleich noch einmal.',
    getKey: 'Schlüssel auf openrouter.ai/keys holen', current: 'Aktueller Schlüssel', forget: 'Schlüssel vergessen', cancel: 'Abbrechen', changeKey: 'API-Schlüssel ändern',
    forgetTitle: 'Diesen Schlüssel vergessen?', forgetDesc: 'Der Agent funktioniert erst wieder, wenn du einen Schlüssel eingibst. Deine Unterhaltungen bleiben auf diesem Gerät.',
    model: 'Modell', loading: 'Modelle werden geladen...', error: 'Modelle konnten nicht geladen werden. Tippen zum Wiederholen.', empty: 'Keine Modelle mit Werkzeugen verfügbar.', free: 'Kostenlos',
  },
  fr: {
    title: 'Connecter OpenRouter',
    desc: 'L’agent appelle OpenRouter avec votre propre clé API, stockée uniquement sur cet appareil. Vos questions, ainsi que les objectifs et tâches qu’il lit pour répondre, vont à OpenRouter et au fournisseur du modèle. Seuls les fournisseurs qui, selon OpenRouter, ne les conservent pas et ne s’en servent pas pour l’entraînement sont utilisés.',
    placeholder: `${KEY_PREFIX}...`, save: 'Enregistrer la clé', keyLabel: 'Clé API OpenRouter', saving: 'Vérification...',
    invalid: 'Cette clé a été refusée. Vérifiez-la et réessayez.',
    unreachable: 'Impossible de joindre OpenRouter pour vérifier la clé. Vérifiez la connexion et réessayez.',
    failed: 'OpenRouter ne peut pas vérifier la clé pour le moment. Réessayez dans un instant.',
    getKey: 'Obtenir une clé sur openrouter.ai/keys', current: 'Clé actuelle', forget: 'Oublier la clé', cancel: 'Annuler', changeKey: 'Changer la clé API',
    forgetTitle: 'Oublier cette clé ?', forgetDesc: 'L’agent ne fonctionne plus tant que vous n’avez pas saisi de nouvelle clé. Vos conversations restent sur cet appareil.',
    model: 'Modèle', loading: 'Chargement des modèles...', error: 'Impossible de charger les modèles. Touchez pour réessayer.', empty: 'Aucun modèle compatible avec les outils.', free: 'Gratuit',
  },
  es: {
    title: 'Conectar OpenRouter',
    desc: 'El agente llama a OpenRouter con tu propia clave API, guardada solo en este dispositivo. Lo que preguntas, y los objetivos y tareas que lee para responder, van a OpenRouter y al proveedor del modelo. Solo se usan proveedores que, según OpenRouter, no los guardan ni entrenan con ellos.',
    placeholder: `${KEY_PREFIX}...`, save: 'Guardar clave', keyLabel: 'Clave API de OpenRouter', saving: 'Comprobando...',
    invalid: 'Esa clave fue rechazada. Revísala e inténtalo de nuevo.',
    unreachable: 'No se pudo contactar con OpenRouter para comprobar la clave. Revisa la conexión e inténtalo de nuevo.',
    failed: 'OpenRouter no puede comprobar la clave ahora mismo. Inténtalo de nuevo en un momento.',
    getKey: 'Consigue una clave en openrouter.ai/keys', current: 'Clave actual', forget: 'Olvidar clave', cancel: 'Cancelar', changeKey: 'Cambiar clave API',
    forgetTitle: '¿Olvidar esta clave?', forgetDesc: 'El agente deja de funcionar hasta que vuelvas a introducir una clave. Tus conversaciones se quedan en este dispositivo.',
    model: 'Modelo', loading: 'Cargando modelos...', error: 'No se pudieron cargar los modelos. Toca para reintentar.', empty: 'No hay modelos con herramientas disponibles.', free: 'Gratis',
  },
};

const REPORT_EN = {
  title: 'Report this answer',
  privacy: 'The answer and your message before it are sent to the tallowind team for review. Unlike your synced data, the report is stored unencrypted.',
  reasonLabel: 'What is wrong with it?',
  reasons: { offensive: 'Offensive', harmful: 'Harmful or unsafe', wrong: 'Wrong or misleading', other: 'Other' },
  commentLabel: 'Details', commentPlaceholder: 'Add details if you like', cancel: 'Cancel', send: 'Send report', sending: 'Sending...', close: 'Close',
  sent: 'Thank you. The report was sent to the tallowind team.',
  email: 'The report could not be sent from the app, so an email draft was opened instead. Send it to finish.',
};
export type ReportTexts = typeof REPORT_EN;
export const REPORT_TEXT: TextTable<ReportTexts> = {
  en: REPORT_EN,
  ru: {
    title: 'Пожаловаться на этот ответ',
    privacy: 'Ответ и ваше сообщение перед ним отправляются команде tallowind на проверку. В отличие от синхронизируемых данных, жалоба хранится незашифрованной.',
    reasonLabel: 'Что с ним не так?',
    reasons: { offensive: 'Оскорбительный', harmful: 'Вредный или опасный', wrong: 'Неверный или вводящий в заблуждение', other: 'Другое' },
    commentLabel: 'Подробности', commentPlaceholder: 'Добавьте подробности, если хотите', cancel: 'Отмена', send: 'Отправить жалобу', sending: 'Отправка...', close: 'Закрыть',
    sent: 'Спасибо. Жалоба отправлена команде tallowind.',
    email: 'Жалобу не удалось отправить из приложения, поэтому открыт черновик письма. Отправьте его, чтобы завершить.',
  },
  uk: {
    title: 'Поскаржитися на цю відповідь',
    privacy: 'Відповідь і ваше повідомлення перед нею надсилаються команді tallowind на перевірку. На відміну від синхронізованих даних, скарга зберігається незашифрованою.',
    reasonLabel: 'Що з нею не так?',
    reasons: { offensive: 'Образлива', harmful: 'Шкідлива чи небезпечна', wrong: 'Хибна чи оманлива', other: 'Інше' },
    commentLabel: 'Подробиці', commentPlaceholder: 'Додайте подробиці, якщо хочете', cancel: 'Скасувати', send: 'Надіслати скаргу', sending: 'Надсилання...', close: 'Закрити',
    sent: 'Дякуємо. Скаргу надіслано команді tallowind.',
    email: 'Скаргу не вдалося надіслати з застосунку, тому відкрито чернетку листа. Надішліть її, щоб завершити.',
  },
  ro: {
    title: 'Raportează acest răspuns',
    privacy: 'Răspunsul și mesajul tău de dinaintea lui sunt trimise echipei tallowind pentru verificare. Spre deosebire de datele sincronizate, raportul este stocat necriptat.',
    reasonLabel: 'Ce este în neregulă?',
    reasons: { offensive: 'Ofensator', harmful: 'Dăunător sau periculos', wrong: 'Greșit sau înșelător', other: 'Altceva' },
    commentLabel: 'Detalii', commentPlaceholder: 'Adaugă detalii, dacă vrei', cancel: 'Anulează', send: 'Trimite raportul', sending: 'Se trimite...', close: 'Închide',
    sent: 'Mulțumim. Raportul a fost trimis echipei tallowind.',
    email: 'Raportul nu a putut fi trimis din aplicație, așa că s-a deschis o ciornă de e-mail. Trimite-o pentru a termina.',
  },
  de: {
    title: 'Diese Antwort melden',
    privacy: 'Die Antwort und deine Nachricht davor werden dem tallowind-Team zur Prüfung geschickt. Anders als deine synchronisierten Daten wird die Meldung unverschlüsselt gespeichert.',
    reasonLabel: 'Was stimmt damit nicht?',
    reasons: { offensive: 'Beleidigend', harmful: 'Schädlich oder gefährlich', wrong: 'Falsch oder irreführend', other: 'Anderes' },
    commentLabel: 'Details', commentPlaceholder: 'Füge Details hinzu, wenn du magst', cancel: 'Abbrechen', send: 'Meldung senden', sending: 'Wird gesendet...', close: 'Schließen',
    sent: 'Danke. Die Meldung wurde an das tallowind-Team gesendet.',
    email: 'Die Meldung konnte nicht aus der App gesendet werden, daher wurde ein E-Mail-Entwurf geöffnet. Sende ihn ab, um fertig zu werden.',
  },
  fr: {
    title: 'Signaler cette réponse',
    privacy: 'La réponse et votre message qui la précède sont envoyés à l’équipe tallowind pour examen. Contrairement à vos données synchronisées, le signalement est stocké sans chiffrement.',
    reasonLabel: 'Quel est le problème ?',
    reasons: { offensive: 'Offensante', harmful: 'Nuisible ou dangereuse', wrong: 'Fausse ou trompeuse', other: 'Autre' },
    commentLabel: 'Détails', commentPlaceholder: 'Ajoutez des détails si vous le souhaitez', cancel: 'Annuler', send: 'Envoyer le signalement', sending: 'Envoi...', close: 'Fermer',
    sent: 'Merci. Le signalement a été envoyé à l’équipe tallowind.',
    email: 'Le signalement n’a pas pu être envoyé depuis l’application : un brouillon d’e-mail a été ouvert à la place. Envoyez-le pour terminer.',
  },
  es: {
    title: 'Reportar esta respuesta',
    privacy: 'La respuesta y tu mensaje anterior se envían al equipo de tallowind para su revisión. A diferencia de tus datos sincronizados, el reporte se guarda sin cifrar.',
    reasonLabel: '¿Qué tiene de malo?',
    reasons: { offensive: 'Ofensiva', harmful: 'Dañina o peligrosa', wrong: 'Incorrecta o engañosa', other: 'Otro' },
    commentLabel: 'Detalles', commentPlaceholder: 'Añade detalles si quieres', cancel: 'Cancelar', send: 'Enviar reporte', sending: 'Enviando...', close: 'Cerrar',
    sent: 'Gracias. El reporte se envió al equipo de tallowind.',
    email: 'No se pudo enviar el reporte desde la app, así que se abrió un borrador de correo. Envíalo para terminar.',
  },
};
