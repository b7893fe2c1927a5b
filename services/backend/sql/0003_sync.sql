-- Encrypted rows of every account, their key wraps and key generation.
create sequence public.sync_rows_seq as bigint;

create table public.sync_rows (
  seq bigint not null unique,
  user_id uuid not null references auth.users (id) on delete cascade,
  table_name text not null check (table_name ~ '^[a-z_][a-z0-9_]{0,62}$'),
  id text not null check (length(id) between 1 and 256),
  updated_at timestamptz(3) not null,
  deleted_at timestamptz(3),
  ciphertext bytea not null,
  primary key (user_id, table_name, id)
);
create index sync_rows_user_seq_idx on public.sync_rows (user_id, seq);

create table public.dek_generation (
  user_id uuid primary key references auth.users (id) on delete cascade,
  generation integer not null default 1 check (generation >= 1)
);

-- One wrap per account: a rotation or a switch replaces it.
create table public.dek_wraps (
  user_id uuid primary key references auth.users (id) on delete cascade,
  method text not null check (method in ('server', 'passphrase')),
  wrapped_dek bytea not null,
  key_id text,
  server_key bytea,
  salt bytea,
  argon2_params jsonb,
  norm text check (norm in ('NFC', 'NFD', 'NFKC', 'NFKD')),
  kdf text check (kdf = 'argon2id'),
  created_at timestamptz not null default now(),
  check ((method = 'server' and server_key is not null and key_id is not null)
      or (method = 'passphrase' and salt is not null and argon2_params is not null
          and norm is not null and kdf is not null))
);

-- Internal: server-held wrapping keys, handed out one per request.
create table public.server_keys (
  key_id text primary key,
  key bytea not null check (length(key) = 32),
  issued_to uuid references auth.users (id) on delete cascade,
  created_at timestamptz not null default now()
);

-- Internal: an open key rotation and the rows re-encrypted for it so far.
create table public.dek_rotations (
  user_id uuid primary key references auth.users (id) on delete cascade,
  base_seq bigint not null,
  generation integer not null,
  started_at timestamptz not null default now()
);

create table public.rotation_staged_rows (
  user_id uuid not null references public.dek_rotations (user_id) on delete cascade,
  table_name text not null,
  id text not null,
  updated_at timestamptz(3) not null,
  ciphertext bytea not null,
  primary key (user_id, table_name, id)
);

-- Internal: the account limit behind "sync_limit:". One row; the gateway may set it at start.
create table public.sync_limits (
  singleton boolean primary key default true check (singleton),
  max_rows bigint not null default 200000,
  max_bytes bigint not null default 268435456
);
insert into public.sync_limits default values;

alter table public.sync_rows enable row level security;
alter table public.dek_generation enable row level security;
alter table public.dek_wraps enable row level security;
alter table public.server_keys enable row level security;
alter table public.dek_rotations enable row level security;
alter table public.rotation_staged_rows enable row level security;
alter table public.sync_limits enable row level security;

create policy sync_rows_own on public.sync_rows for select to authenticated using (user_id = auth.uid());
create policy dek_generation_own on public.dek_generation for select to authenticated using (user_id = auth.uid());
create policy dek_wraps_own on public.dek_wraps for select to authenticated using (user_id = auth.uid());

grant select on public.sync_rows, public.dek_generation, public.dek_wraps to authenticated;
revoke all on public.server_keys, public.dek_rotations, public.rotation_staged_rows, public.sync_limits
  from public, anon, authenticated;

create or replace function public.canonical_time(t timestamptz) returns text
language sql immutable
as $$ select to_char(t at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"') $$;

-- Pushes, rotation commits and resets of one account run one at a time, so seq numbers are
-- committed in the order they were handed out and a pull after the highest seq seen skips nothing.
-- Instants arrive as ISO-8601 text with an offset; PostgreSQL's own extras ('now', 'yesterday',
-- 'infinity', local times without an offset) are refused.
create or replace function public.parse_instant(t text, what text) returns timestamptz
language plpgsql stable
as $$
begin
  if t is null then
    return null;
  end if;
  if t !~ '^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(\.\d{1,6})?(Z|[+-]\d{2}(:?\d{2})?)$' then
    raise exception '% must be an ISO-8601 instant with an offset', what using errcode = '22007';
  end if;
  return t::timestamptz;
end
$$;

create or replace function public.lock_account(u uuid) returns void
language sql
as $$ select pg_advisory_xact_lock(7151, hashtext(u::text)) $$;

create or replace function public.current_generation(u uuid) returns integer
language sql stable
as $$ select coalesce((select generation from public.dek_generation where user_id = u), 1) $$;
