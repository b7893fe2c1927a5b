-- The login role the gateway connects as: no superuser, owning no table (the tables belong to
-- the role that runs these migrations). It switches each REST request to anon, authenticated or
-- service_role, and keeps only what the auth and local admin endpoints need of its own.
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'authenticator') then
    create role authenticator login noinherit nosuperuser nocreatedb nocreaterole nobypassrls noreplication;
  end if;
end
$$;

grant anon, authenticated, service_role to authenticator;
grant usage on schema auth, public to authenticator;

grant select, insert, update, delete on auth.users, auth.sessions, auth.refresh_tokens, auth.one_time_codes
  to authenticator;
create policy gateway_users on auth.users to authenticator using (true) with check (true);
create policy gateway_sessions on auth.sessions to authenticator using (true) with check (true);
create policy gateway_refresh_tokens on auth.refresh_tokens to authenticator using (true) with check (true);
create policy gateway_one_time_codes on auth.one_time_codes to authenticator using (true) with check (true);
grant execute on function auth.session_alive(uuid, uuid) to authenticator;

-- the sync ping counts an account's devices; the admin endpoint sets the account limit
grant select on public.push_tokens to authenticator;
create policy gateway_push_tokens on public.push_tokens for select to authenticator using (true);
grant select, update on public.sync_limits to authenticator;
create policy gateway_sync_limits on public.sync_limits to authenticator using (true) with check (true);
