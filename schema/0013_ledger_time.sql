CREATE INDEX IF NOT EXISTS `ledger_time_idx` ON `ledger` (`occurred_at`,`id`) WHERE `deleted_at` IS NULL;
