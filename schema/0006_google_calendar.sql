CREATE TABLE IF NOT EXISTS `google_calendar_state` (
	`key` text PRIMARY KEY NOT NULL,
	`value` text NOT NULL
);
