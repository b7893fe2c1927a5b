-- Accounts, sessions, refresh tokens and e-mailed one-time codes. Only the gateway's own
-- connection touches these tables; clients never get a grant on them.
create table auth.users (
  id uuid primary key default gen_random_uuid(),
  email text not null,
  encrypted_password text,
  email_confirmed_at timestamptz,
  last_sign_in_at timestamptz,
  raw_app_meta_data jsonb not null default '{"provider": "email", "providers": ["email"]}',
  raw_user_meta_data jsonb not null default '{}',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create unique index users_email_key on auth.users (lower(email));

create table auth.sessions (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references auth.users (id) on delete cascade,
  created_at timestamptz not null default now(),
  refreshed_at timestamptz
);
create index sessions_user_id_idx on auth.sessions (user_id);

create table auth.refresh_tokens (
  token_hash text primary key,
  session_id uuid not null references auth.sessions (id) on delete cascade,
  parent_hash text,
  revoked_at timestamptz,
  created_at timestamptz not null default now()
);
create index refresh_tokens_session_idx on auth.refresh_tokens (session_id);

-- At most one live code per account and purpose: a new code replaces the old one.
create table auth.one_time_codes (
  user_id uuid not null references auth.users (id) on delete cascade,
  purpose text not null check (purpose in ('signup', 'recovery', 'email')),
  code_hash text not null,
  failed_attempts integer not null default 0,
  created_at timestamptz not null default now(),
  expires_at timestamptz not null,
  primary key (user_id, purpose)
);

alter table auth.users enable row level security;
alter table auth.sessions enable row level security;
alter table auth.refresh_tokens enable row level security;
alter table auth.one_time_codes enable row level security;

-- The gateway checks, in the statement that switches a request to its role, that the access
-- token's session still exists: a sign-out or a password change ends its tokens at once.
create or replace function auth.session_alive(sid uuid, uid uuid) returns boolean
language plpgsql volatile security definer set search_path = auth, pg_temp
as $$
begin
  if not exists (select 1 from auth.sessions where id = sid and user_id = uid) then
    raise exception 'session has ended' using errcode = '28000';
  end if;
  return true;
end
$$;
revoke all on function auth.session_alive(uuid, uuid) from public;
