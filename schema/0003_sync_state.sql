CREATE TABLE IF NOT EXISTS `sync_state` (
	`key` text PRIMARY KEY NOT NULL,
	`value` text NOT NULL
);
