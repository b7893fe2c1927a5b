-- Push tokens, the web-push schedule, answer reports and account deletion.
create table public.push_tokens (
  user_id uuid not null references auth.users (id) on delete cascade,
  token text not null check (length(token) between 1 and 4096),
  platform text not null default 'web',
  created_at timestamptz not null default now(),
  primary key (user_id, token)
);

create table public.web_push_schedule (
  user_id uuid not null references auth.users (id) on delete cascade,
  endpoint text not null,
  fire_at timestamptz(3) not null,
  primary key (user_id, endpoint, fire_at)
);

-- Reports outlive the account that sent them, no longer linked to it.
create table public.ai_reports (
  id bigint generated always as identity primary key,
  user_id uuid default auth.uid() references auth.users (id) on delete set null,
  reason text not null check (reason in ('offensive', 'harmful', 'wrong', 'other')),
  comment text check (char_length(comment) <= 2000),
  prompt text check (char_length(prompt) <= 8000),
  answer text not null check (char_length(answer) <= 8000),
  model text not null check (char_length(model) <= 200),
  app_version text not null check (char_length(app_version) <= 200),
  created_at timestamptz not null default now()
);

alter table public.push_tokens enable row level security;
alter table public.web_push_schedule enable row level security;
alter table public.ai_reports enable row level security;

create policy push_tokens_own on public.push_tokens for select to authenticated using (user_id = auth.uid());
create policy web_push_schedule_own on public.web_push_schedule for select to authenticated using (user_id = auth.uid());
create policy ai_reports_insert on public.ai_reports for insert to anon, authenticated
  with check (user_id is not distinct from auth.uid());

grant select on public.push_tokens, public.web_push_schedule to authenticated;
grant insert (reason, comment, prompt, answer, model, app_version) on public.ai_reports to anon, authenticated;

create or replace function public.replace_web_push_schedule(p_endpoint text, p_times jsonb)
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
begin
  if p_endpoint is null or p_endpoint !~ '^https://' or length(p_endpoint) > 2048 then
    raise exception 'replace_web_push_schedule: p_endpoint must be an https address' using errcode = '22023';
  end if;
  if p_times is null or jsonb_typeof(p_times) <> 'array' then
    raise exception 'replace_web_push_schedule: p_times must be an array' using errcode = '22023';
  end if;
  if jsonb_array_length(p_times) > 1000 then
    raise exception 'replace_web_push_schedule: at most 1000 instants' using errcode = '22023';
  end if;
  delete from public.web_push_schedule where user_id = u and endpoint = p_endpoint;
  insert into public.web_push_schedule (user_id, endpoint, fire_at)
  select distinct u, p_endpoint, public.parse_instant(t #>> '{}', 'p_times') from jsonb_array_elements(p_times) t;
end
$$;

-- Deletes the sign-in and everything the account owns: every table above cascades from auth.users.
create or replace function public.delete_my_account()
returns void
language plpgsql security definer set search_path = public, pg_temp
as $$
declare
  u uuid := auth.require_uid();
begin
  perform public.lock_account(u);
  delete from auth.users where id = u;
end
$$;

revoke all on function public.replace_web_push_schedule(text, jsonb), public.delete_my_account() from public;
grant execute on function public.replace_web_push_schedule(text, jsonb), public.delete_my_account() to authenticated;
