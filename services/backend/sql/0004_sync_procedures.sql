create or replace function public.push_sync_rows(p_rows jsonb, p_generation integer default 1)
returns table (out_table_name text, out_id text, out_updated_at text)
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
  item jsonb;
  lim public.sync_limits;
  n_rows bigint;
  n_bytes bigint;
  v_table text;
  v_id text;
  v_updated timestamptz(3);
  v_deleted timestamptz(3);
  v_cipher bytea;
  stored record;
begin
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'push_sync_rows: p_rows must be an array' using errcode = '22023';
  end if;
  if jsonb_array_length(p_rows) > 1000 then
    raise exception 'push_sync_rows: at most 1000 rows per call' using errcode = '22023';
  end if;
  perform public.lock_account(u);
  if public.current_generation(u) <> coalesce(p_generation, 1) then
    raise exception 'stale dek generation' using errcode = 'P0001';
  end if;

  for item in select value from jsonb_array_elements(p_rows) loop
    if jsonb_typeof(item) <> 'object' then
      raise exception 'push_sync_rows: every row must be an object' using errcode = '22023';
    end if;
    v_table := item ->> 'table_name';
    v_id := item ->> 'id';
    if v_table is null or v_id is null or item ->> 'updated_at' is null or item ->> 'ciphertext_hex' is null then
      raise exception 'push_sync_rows: table_name, id, updated_at and ciphertext_hex are required' using errcode = '22023';
    end if;
    v_updated := public.parse_instant(item ->> 'updated_at', 'updated_at');
    v_deleted := public.parse_instant(item ->> 'deleted_at', 'deleted_at');
    v_cipher := decode(item ->> 'ciphertext_hex', 'hex');

    insert into public.sync_rows as s (seq, user_id, table_name, id, updated_at, deleted_at, ciphertext)
    values (nextval('public.sync_rows_seq'), u, v_table, v_id, v_updated, v_deleted, v_cipher)
    on conflict (user_id, table_name, id) do update
      set seq = excluded.seq, updated_at = excluded.updated_at,
          deleted_at = excluded.deleted_at, ciphertext = excluded.ciphertext
      where s.updated_at <= excluded.updated_at
    returning s.table_name, s.id, s.updated_at into stored;

    if found then
      out_table_name := stored.table_name;
      out_id := stored.id;
      out_updated_at := public.canonical_time(stored.updated_at);
      return next;
    end if;
  end loop;

  select * into lim from public.sync_limits;
  select count(*), coalesce(sum(length(ciphertext)), 0) into n_rows, n_bytes
    from public.sync_rows where user_id = u;
  if n_rows > lim.max_rows then
    raise exception 'sync_limit: rows' using errcode = 'P0001', detail = format('%s of %s rows', n_rows, lim.max_rows);
  end if;
  if n_bytes > lim.max_bytes then
    raise exception 'sync_limit: bytes' using errcode = 'P0001', detail = format('%s of %s bytes', n_bytes, lim.max_bytes);
  end if;
end
$$;

create or replace function public.random_server_key()
returns table (server_key text, key_id text)
language plpgsql volatile security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
  k bytea := gen_random_bytes(32);
  kid text := encode(gen_random_bytes(12), 'hex');
begin
  -- keys handed out but never used for a wrap are dropped after a day
  delete from public.server_keys sk
   where sk.issued_to = u and sk.created_at < now() - interval '1 day'
     and not exists (select 1 from public.dek_wraps w where w.key_id = sk.key_id);
  insert into public.server_keys (key_id, key, issued_to) values (kid, k, u);
  server_key := '\x' || encode(k, 'hex');
  key_id := kid;
  return next;
end
$$;

create or replace function public.server_key_for(u uuid, p_key_id text) returns bytea
language plpgsql stable
as $$
declare
  k bytea;
begin
  select key into k from public.server_keys where key_id = p_key_id and issued_to = u;
  if k is null then
    raise exception 'unknown server key' using errcode = '22023';
  end if;
  return k;
end
$$;

create or replace function public.check_wrap(p_wrapped_dek bytea) returns void
language plpgsql immutable
as $$
begin
  if p_wrapped_dek is null or length(p_wrapped_dek) <> 72 then
    raise exception 'a key wrap must be 72 bytes' using errcode = '22023';
  end if;
end
$$;

-- Refuses when a wrap exists, so two devices that both found none cannot provision different keys.
create or replace function public.provision_server_wrap(p_wrapped_dek bytea, p_key_id text)
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
  k bytea;
begin
  perform public.check_wrap(p_wrapped_dek);
  perform public.lock_account(u);
  if exists (select 1 from public.dek_wraps where user_id = u) then
    raise exception 'provision_server_wrap: the account already has a key wrap' using errcode = 'P0001';
  end if;
  k := public.server_key_for(u, p_key_id);
  insert into public.dek_wraps (user_id, method, wrapped_dek, key_id, server_key)
  values (u, 'server', p_wrapped_dek, p_key_id, k);
end
$$;

create or replace function public.begin_dek_rotation()
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
begin
  perform public.lock_account(u);
  delete from public.dek_rotations where user_id = u;
  insert into public.dek_rotations (user_id, base_seq, generation)
  values (u, coalesce((select max(seq) from public.sync_rows where user_id = u), 0), public.current_generation(u));
end
$$;

create or replace function public.stage_rotated_rows(p_rows jsonb)
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
begin
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'stage_rotated_rows: p_rows must be an array' using errcode = '22023';
  end if;
  if not exists (select 1 from public.dek_rotations where user_id = u) then
    raise exception 'dek_rotation: no rotation in progress' using errcode = 'P0001';
  end if;
  insert into public.rotation_staged_rows as r (user_id, table_name, id, updated_at, ciphertext)
  select u, e ->> 'table_name', e ->> 'id', public.parse_instant(e ->> 'updated_at', 'updated_at'),
         decode(e ->> 'ciphertext_hex', 'hex')
    from jsonb_array_elements(p_rows) e
  on conflict (user_id, table_name, id) do update
    set updated_at = excluded.updated_at, ciphertext = excluded.ciphertext;
end
$$;

create or replace function public.check_passphrase_wrap(p_argon2_params jsonb, p_norm text) returns void
language plpgsql immutable
as $$
begin
  if p_argon2_params is null or jsonb_typeof(p_argon2_params) <> 'object'
     or jsonb_typeof(p_argon2_params -> 'm') <> 'number'
     or jsonb_typeof(p_argon2_params -> 't') <> 'number'
     or jsonb_typeof(p_argon2_params -> 'p') <> 'number' then
    raise exception 'argon2 parameters must be an object with numbers m, t and p' using errcode = '22023';
  end if;
  if p_norm is null or p_norm not in ('NFC', 'NFD', 'NFKC', 'NFKD') then
    raise exception 'invalid normalization form' using errcode = '22023';
  end if;
end
$$;

create or replace function public.rotate_dek_to_passphrase(
  p_wrapped_dek bytea, p_salt bytea, p_argon2_params jsonb, p_norm text, p_generation integer)
returns integer
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
  rot public.dek_rotations;
  gen integer;
  r record;
begin
  perform public.check_wrap(p_wrapped_dek);
  perform public.check_passphrase_wrap(p_argon2_params, p_norm);
  if p_salt is null or length(p_salt) < 8 then
    raise exception 'a salt of at least 8 bytes is required' using errcode = '22023';
  end if;
  perform public.lock_account(u);
  select * into rot from public.dek_rotations where user_id = u;
  if not found then
    raise exception 'dek_rotation: no rotation in progress' using errcode = 'P0001';
  end if;
  gen := public.current_generation(u);
  if gen <> coalesce(p_generation, 1) or rot.generation <> gen then
    raise exception 'stale dek generation' using errcode = 'P0001';
  end if;
  -- every cloud row must be staged exactly as it was when the rotation began
  if exists (select 1 from public.sync_rows s where s.user_id = u and s.seq > rot.base_seq)
     or exists (select 1 from public.sync_rows s
                 where s.user_id = u
                   and not exists (select 1 from public.rotation_staged_rows g
                                    where g.user_id = u and g.table_name = s.table_name
                                      and g.id = s.id and g.updated_at = s.updated_at))
     or exists (select 1 from public.rotation_staged_rows g
                 where g.user_id = u
                   and not exists (select 1 from public.sync_rows s
                                    where s.user_id = u and s.table_name = g.table_name and s.id = g.id)) then
    raise exception 'dek_rotation: stale rows' using errcode = 'P0001';
  end if;

  for r in select s.table_name, s.id, g.ciphertext
             from public.sync_rows s
             join public.rotation_staged_rows g
               on g.user_id = s.user_id and g.table_name = s.table_name and g.id = s.id
            where s.user_id = u
            order by s.seq loop
    update public.sync_rows
       set ciphertext = r.ciphertext, seq = nextval('public.sync_rows_seq')
     where user_id = u and table_name = r.table_name and id = r.id;
  end loop;

  delete from public.dek_wraps where user_id = u;
  insert into public.dek_wraps (user_id, method, wrapped_dek, salt, argon2_params, norm, kdf)
  values (u, 'passphrase', p_wrapped_dek, p_salt, p_argon2_params, p_norm, 'argon2id');
  insert into public.dek_generation (user_id, generation) values (u, gen + 1)
  on conflict (user_id) do update set generation = excluded.generation;
  delete from public.dek_rotations where user_id = u;
  return gen + 1;
end
$$;

create or replace function public.switch_to_server(p_wrapped_dek bytea, p_key_id text)
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
  k bytea;
begin
  perform public.check_wrap(p_wrapped_dek);
  perform public.lock_account(u);
  if not exists (select 1 from public.dek_wraps where user_id = u and method = 'passphrase') then
    raise exception 'switch_to_server: passphrase mode is not active' using errcode = 'P0001';
  end if;
  k := public.server_key_for(u, p_key_id);
  delete from public.dek_wraps where user_id = u;
  insert into public.dek_wraps (user_id, method, wrapped_dek, key_id, server_key)
  values (u, 'server', p_wrapped_dek, p_key_id, k);
end
$$;

-- Erases the cloud copy and raises the generation; the generation row itself is kept.
create or replace function public.reset_cloud_data()
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
begin
  perform public.lock_account(u);
  delete from public.sync_rows where user_id = u;
  delete from public.dek_wraps where user_id = u;
  delete from public.dek_rotations where user_id = u;
  delete from public.server_keys where issued_to = u;
  insert into public.dek_generation (user_id, generation) values (u, public.current_generation(u) + 1)
  on conflict (user_id) do update set generation = excluded.generation;
end
$$;

revoke all on function public.push_sync_rows(jsonb, integer), public.random_server_key(),
  public.provision_server_wrap(bytea, text), public.begin_dek_rotation(), public.stage_rotated_rows(jsonb),
  public.rotate_dek_to_passphrase(bytea, bytea, jsonb, text, integer), public.switch_to_server(bytea, text),
  public.reset_cloud_data(), public.lock_account(uuid), public.current_generation(uuid),
  public.server_key_for(uuid, text), public.check_wrap(bytea), public.check_passphrase_wrap(jsonb, text),
  public.canonical_time(timestamptz), public.parse_instant(text, text)
  from public;
grant execute on function public.push_sync_rows(jsonb, integer), public.random_server_key(),
  public.provision_server_wrap(bytea, text), public.begin_dek_rotation(), public.stage_rotated_rows(jsonb),
  public.rotate_dek_to_passphrase(bytea, bytea, jsonb, text, integer), public.switch_to_server(bytea, text),
  public.reset_cloud_data()
  to authenticated;
