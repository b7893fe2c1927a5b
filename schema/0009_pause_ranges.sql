ALTER TABLE `settings` ADD `pause_ranges` text DEFAULT '[]' NOT NULL;
