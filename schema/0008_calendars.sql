CREATE TABLE IF NOT EXISTS `calendars` (
	`id` text PRIMARY KEY NOT NULL,
	`name` text NOT NULL,
	`color_key` text NOT NULL,
	`google_calendar_id` text NOT NULL,
	`created_at` text NOT NULL,
	`updated_at` text NOT NULL,
	`deleted_at` text,
	`synced_at` text,
	`dirty` integer DEFAULT true NOT NULL,
	`user_id` text
);
ALTER TABLE `blocks` ADD `calendar_id` text;
