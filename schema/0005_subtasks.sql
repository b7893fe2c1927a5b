ALTER TABLE `tasks` ADD `parent_task_id` text;
