-- Roles the gateway switches to per request, and the helpers that read the request's claims.
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'anon') then
    create role anon nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'authenticated') then
    create role authenticated nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'service_role') then
    create role service_role nologin noinherit bypassrls;
  end if;
end
$$;

create extension if not exists pgcrypto;

create schema if not exists auth;
revoke all on schema auth from public;
grant usage on schema auth to anon, authenticated, service_role;
revoke create on schema public from public;
grant usage on schema public to anon, authenticated, service_role;

create or replace function auth.claims() returns jsonb
language sql stable
as $$ select coalesce(nullif(current_setting('request.jwt.claims', true), '')::jsonb, '{}'::jsonb) $$;

create or replace function auth.uid() returns uuid
language sql stable
as $$ select nullif(auth.claims() ->> 'sub', '')::uuid $$;

create or replace function auth.role() returns text
language sql stable
as $$ select auth.claims() ->> 'role' $$;

-- Every procedure that acts for an account starts here: no signed-in user, no action.
create or replace function auth.require_uid() returns uuid
language plpgsql stable
as $$
declare
  u uuid := auth.uid();
begin
  if u is null then
    raise exception 'not signed in' using errcode = '42501';
  end if;
  return u;
end
$$;

grant execute on function auth.claims(), auth.uid(), auth.role(), auth.require_uid() to anon, authenticated, service_role;
