CREATE TABLE IF NOT EXISTS `agent_state` (
	`key` text PRIMARY KEY NOT NULL,
	`value` text NOT NULL
);
CREATE TABLE IF NOT EXISTS `agent_conversations` (
	`id` text PRIMARY KEY NOT NULL,
	`title` text NOT NULL,
	`created_at` text NOT NULL,
	`updated_at` text NOT NULL
);
CREATE TABLE IF NOT EXISTS `agent_messages` (
	`id` text PRIMARY KEY NOT NULL,
	`conversation_id` text NOT NULL,
	`role` text NOT NULL,
	`content` text,
	`tool_calls` text,
	`tool_call_id` text,
	`created_at` text NOT NULL
);
CREATE INDEX IF NOT EXISTS `agent_messages_conversation_idx` ON `agent_messages` (`conversation_id`,`created_at`);
