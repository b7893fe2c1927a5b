ALTER TABLE `blocks` ADD `google_event_id` text;
ALTER TABLE `blocks` ADD `google_updated_at` text;
