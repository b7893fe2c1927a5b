ALTER TABLE `blocks` ADD `imported_from_google` integer;
