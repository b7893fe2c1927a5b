CREATE TABLE IF NOT EXISTS `google_links` (
	`id` text PRIMARY KEY NOT NULL,
	`google_email` text NOT NULL,
	`client` text NOT NULL,
	`refresh_token` text NOT NULL,
	`created_at` text NOT NULL,
	`updated_at` text NOT NULL,
	`deleted_at` text,
	`synced_at` text,
	`dirty` integer DEFAULT true NOT NULL,
	`user_id` text
);
