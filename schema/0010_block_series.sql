ALTER TABLE `blocks` ADD `time_zone` text;
ALTER TABLE `blocks` ADD `all_day` integer;
ALTER TABLE `blocks` ADD `series_id` text;
ALTER TABLE `blocks` ADD `original_start` text;
