ALTER TABLE `habits` ADD `description` text;
ALTER TABLE `stages` ADD `description` text;
