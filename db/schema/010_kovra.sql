-- Schema KOVRA: session work tables, configuration, the role password check,
-- NLS set-up, error wording, generic rights and per-user preferences.
--
-- Oracle's session work tables (global temporary tables) become a table keyed
-- by the session id below, seen through a view that shows and writes only the
-- rows of the current session.

CREATE EXTENSION IF NOT EXISTS pgcrypto;

-- Session id: backend pid and backend start time. A pid that the server reuses
-- belongs to a session with another start time, so a new session never sees
-- rows left by a dead one. The id is kept in the setting kovra.sessao; the pid
-- check throws away a value that did not come from this backend.
CREATE OR REPLACE FUNCTION kovra.sessao_chave(p_pid integer, p_inicio timestamptz)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT pg_catalog.format('%s@%s', p_pid, (extract(epoch FROM p_inicio) * 1000000)::bigint) $$;

-- The id is the same in the parallel workers of a statement: a worker takes
-- the id of its leader's session, so that the session tables can be read in a
-- parallel plan. It is remembered in the setting only by the insert trigger
-- below (no setting may change in a parallel operation); until the session's
-- first insert into a session table each call looks the backend up.
CREATE OR REPLACE FUNCTION kovra.sessao_id()
RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SECURITY DEFINER
SET search_path = pg_catalog
AS $$
DECLARE
  v text := current_setting('kovra.sessao', true);
  v_sessao integer;
BEGIN
  IF v IS NOT NULL AND v <> '' AND split_part(v, '@', 1) = pg_backend_pid()::text THEN
    RETURN v;
  END IF;
  SELECT coalesce(s.leader_pid, s.pid) INTO v_sessao FROM pg_stat_get_activity(pg_backend_pid()) s;
  SELECT kovra.sessao_chave(s.pid, s.backend_start) INTO v FROM pg_stat_get_activity(v_sessao) s;
  RETURN v;
END;
$$;

-- Statement trigger of every session-keyed table: the first insert of a session
-- removes the rows of sessions that no longer exist (Oracle drops them when the
-- session ends). One session cleans a table at a time; the others go on. It
-- also remembers the session id for the calls of kovra.sessao_id() that follow.
CREATE OR REPLACE FUNCTION kovra.limpa_sessoes_encerradas()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog
AS $$
DECLARE
  v_marca text := 'kovra.limpo_' || TG_RELID::text;
  v_vivas text[];
BEGIN
  PERFORM set_config('kovra.sessao', kovra.sessao_id(), false);
  IF current_setting(v_marca, true) IS DISTINCT FROM kovra.sessao_id()
     AND pg_try_advisory_xact_lock(hashtext('kovra.limpa_sessoes'), hashtext(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME)) THEN
    SELECT array_agg(kovra.sessao_chave(a.pid, a.backend_start)) INTO v_vivas
      FROM pg_stat_get_activity(NULL) a
     WHERE a.backend_start IS NOT NULL;
    EXECUTE format('DELETE FROM %I.%I WHERE NOT (sessao = ANY ($1))', TG_TABLE_SCHEMA, TG_TABLE_NAME)
      USING v_vivas;
    PERFORM set_config(v_marca, kovra.sessao_id(), false);
  END IF;
  RETURN NULL;
END;
$$;

-- KOVRA.KOVRA_SESSION: the host leaves its connection profile here (rows whose
-- NAME begins with '*BDE*', ordered by N_VALUE) right before it hands its
-- connection to a plug-in, which reads and deletes them in the same session.
-- The profile holds the password, so no other session may ever read it.
CREATE TABLE kovra.kovra_session_sessao (
  sessao  varchar(40)   NOT NULL DEFAULT kovra.sessao_id(),
  name    varchar(100)  NOT NULL,
  n_value numeric,
  c_value varchar(4000),
  d_value timestamp(0)
);
CREATE INDEX ix_kovra_session_sessao ON kovra.kovra_session_sessao (sessao, name);
CREATE TRIGGER tg_kovra_session_limpa BEFORE INSERT ON kovra.kovra_session_sessao
  FOR EACH STATEMENT EXECUTE FUNCTION kovra.limpa_sessoes_encerradas();

CREATE VIEW kovra.kovra_session AS
  SELECT name, n_value, c_value, d_value
    FROM kovra.kovra_session_sessao
   WHERE sessao = kovra.sessao_id();
COMMENT ON VIEW kovra.kovra_session IS
  'Session work table: NAME, N_VALUE (number or line order), C_VALUE (text), D_VALUE (date) of the current session only.';

-- KOVRA.CLAUSULA_IN: keys a screen hands to an SQL statement. A consumer reads
-- NUMERO (or DATA, CARACTER) of the rows of one CHAVE, e.g.
-- "IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2)".
CREATE TABLE kovra.clausula_in_sessao (
  sessao   varchar(40)   NOT NULL DEFAULT kovra.sessao_id(),
  chave    numeric(10)   NOT NULL,
  numero   numeric,
  data     timestamp(0),
  caracter varchar(4000)
);
CREATE INDEX ix_clausula_in_sessao ON kovra.clausula_in_sessao (sessao, chave, numero);
CREATE TRIGGER tg_clausula_in_limpa BEFORE INSERT ON kovra.clausula_in_sessao
  FOR EACH STATEMENT EXECUTE FUNCTION kovra.limpa_sessoes_encerradas();

CREATE VIEW kovra.clausula_in AS
  SELECT chave, numero, data, caracter
    FROM kovra.clausula_in_sessao
   WHERE sessao = kovra.sessao_id();
COMMENT ON VIEW kovra.clausula_in IS
  'Selected keys per list CHAVE, private to the session: exactly one of NUMERO, DATA, CARACTER is filled per row.';

-- Users reach the rows only through the views.
REVOKE ALL ON kovra.kovra_session_sessao, kovra.clausula_in_sessao FROM "KOVRA_USER";

-- KOVRA.CONFIG_KOVRA: the installation's configuration, one row (no row reads
-- as null everywhere).
CREATE TABLE kovra.config_kovra (
  id_config_kovra            numeric(1)   NOT NULL DEFAULT 1 CONSTRAINT pk_config_kovra PRIMARY KEY
                                            CONSTRAINT ck_config_kovra_unica CHECK (id_config_kovra = 1),
  codigo_pais_empresa        numeric(5),           -- 5860 switches on country-specific order features
  moeda_estrangeira1         numeric(5),           -- currency index of the first foreign currency
  calculo_faturamento        varchar(10),          -- invoicing calculation method: 'METODO_C', 'METODO_M'
  controla_numeracao_pedido  numeric(1)   DEFAULT 0,
  multi_tabela_app_pedido    numeric(1)   DEFAULT 0,
  utiliza_tabela_preco       numeric(1)   DEFAULT 1,
  utiliza_pedido_plataforma  numeric(1)   DEFAULT 0,
  ativa_log_auditoria        numeric(1)   DEFAULT 0,
  limite_itens_pedido        numeric(5),
  total_itens_nota           numeric(5)
);
COMMENT ON TABLE kovra.config_kovra IS 'Installation configuration, a single row.';

-- Password of each password-protected role, as a bcrypt hash. Only the
-- administrator reads it; kovra.set_role_identified checks against it.
CREATE TABLE kovra.senha_role (
  role_name  varchar(30) NOT NULL CONSTRAINT pk_senha_role PRIMARY KEY,
  senha_hash text        NOT NULL
);
REVOKE ALL ON kovra.senha_role FROM "KOVRA_USER", PUBLIC;
-- The stand-in installation's role password (the library's setting carries the
-- same default). An installation replaces the hash with
--   UPDATE kovra.senha_role SET senha_hash = crypt('<password>', gen_salt('bf', 8))
--    WHERE role_name = 'KOVRA_USER';
INSERT INTO kovra.senha_role (role_name, senha_hash)
VALUES ('KOVRA_USER', '$2a$08$KzlyygfOc/FmtBKrUmhww.Fwiqk5U.6qy8sxYpHKpcmaZZ1ZlD4MS');

CREATE OR REPLACE FUNCTION kovra.confere_senha_role(p_role text, p_senha text)
RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public
AS $$
DECLARE
  v_hash text;
BEGIN
  SELECT s.senha_hash INTO v_hash FROM kovra.senha_role s WHERE s.role_name = p_role;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  RETURN p_senha IS NOT NULL AND p_senha <> '' AND crypt(p_senha, v_hash) = v_hash;
END;
$$;
REVOKE ALL ON FUNCTION kovra.confere_senha_role(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kovra.confere_senha_role(text, text) TO "KOVRA_USER";

-- SET ROLE <role> IDENTIFIED BY <password>. The role name follows Oracle's
-- folding: unquoted upper case, a double-quoted name as written. Not SECURITY
-- DEFINER: the role is set for the calling session (the server refuses SET ROLE
-- inside a definer function).
-- A refusal is answered, never raised: the server logs a failing statement
-- with its values (Qt's driver sends bound values as literals in its EXECUTE
-- text), so a raised refusal would write the password into the server's log.
-- codigo and mensagem are the refusal's SQLSTATE and Oracle text, both null
-- when the role is set; the library raises the refusal itself.
CREATE OR REPLACE FUNCTION kovra.set_role_identified(p_role text, p_senha text,
                                                     OUT codigo text, OUT mensagem text)
LANGUAGE plpgsql
AS $$
DECLARE
  v_role text := btrim(coalesce(p_role, ''));
  v_ok boolean;
BEGIN
  IF v_role ~ '^".*"$' THEN
    v_role := substr(v_role, 2, length(v_role) - 2);
  ELSE
    v_role := upper(v_role);
  END IF;
  v_ok := kovra.confere_senha_role(v_role, p_senha);
  IF v_ok IS NULL THEN
    codigo := '42704';
    mensagem := format('ORA-01924: role ''%s'' not granted or does not exist', v_role);
  ELSIF NOT v_ok THEN
    codigo := '28P01';
    mensagem := format('ORA-01979: missing or invalid password for role ''%s''', v_role);
  ELSE
    PERFORM set_config('role', v_role, false);
  END IF;
END;
$$;

-- KOVRA.SET_NLS_PARAMETERS: the session's date conventions. Day-first date
-- texts ('25/12/2024'), as the library writes them, and the date text of
-- TO_CHAR without a format.
CREATE OR REPLACE FUNCTION kovra.set_nls_parameters()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
  PERFORM set_config('orafce.nls_date_format', 'DD/MM/YYYY HH24:MI:SS', false);
END;
$$;

-- Texts shown to users for the violation of a named constraint (or a trigger
-- message key), in place of the database's own text.
CREATE TABLE kovra.erro_mensagem (
  restricao varchar(128)  NOT NULL CONSTRAINT pk_erro_mensagem PRIMARY KEY, -- constraint name, lower case
  mensagem  varchar(1000) NOT NULL
);
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kovra.erro_mensagem FROM "KOVRA_USER";

-- KOVRA.PKG_ERRO.MENSAGEM_ERRO: the user's wording of an error text.
--  1. A message raised by the system itself (ORA-20000 to ORA-20999) is kept:
--     only the codes, the call stack (ORA-06512) and the driver's wrapping go.
--  2. Otherwise a violated constraint named in the text (PostgreSQL
--     'constraint "name"' or Oracle '(SCHEMA.NAME)') that KOVRA.ERRO_MENSAGEM
--     knows gives that table's text.
--  3. Otherwise known error kinds get a fixed Portuguese text (duplicate key,
--     dependent or missing parent record, missing mandatory field, invalid
--     value, too long text, number or date, record locked, no permission, lost
--     connection, role password).
--  4. Anything else is the cleaned text: without severity words (ERROR:),
--     ORA-nnnnn: codes, DETAIL/HINT/CONTEXT lines, SQLSTATE codes "(23505)" and
--     the driver's "QPSQL: ..." / "[Oracle][ODBC]..." wrapping. A text that
--     holds nothing else comes back trimmed.
-- A null text gives null.
CREATE OR REPLACE FUNCTION kovra.pkg_erro__mensagem_erro(p_texto text)
RETURNS text
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  v text;
  v_restricao text;
  v_coluna text;
  v_mensagem text;
  v_linha text;
  v_anterior text;
  v_saida text[] := '{}';
BEGIN
  IF p_texto IS NULL THEN
    RETURN NULL;
  END IF;
  v := replace(replace(p_texto, E'\r\n', E'\n'), E'\r', E'\n');

  IF v !~ 'ORA-20[0-9]{3}' THEN
    v_restricao := coalesce(substring(v FROM 'constraint "([^"]+)"'),
                            substring(v FROM 'constraint \([A-Za-z0-9_$#"]+\.([A-Za-z0-9_$#"]+)\)'));
    IF v_restricao IS NOT NULL THEN
      SELECT e.mensagem INTO v_mensagem
        FROM kovra.erro_mensagem e
       WHERE e.restricao = lower(replace(v_restricao, '"', ''));
      IF FOUND THEN
        RETURN v_mensagem;
      END IF;
    END IF;

    v_coluna := coalesce(substring(v FROM 'null value in column "([^"]+)"'),
                         substring(v FROM 'ORA-01400:[^(]*\((?:"[^"]*"\.)*"([^"]*)"\)'));
    v_mensagem := CASE
      WHEN v ~ 'violates unique constraint|ORA-00001' THEN
        'Registro já cadastrado.'
      WHEN v ~ 'update or delete on table .* violates foreign key constraint|ORA-02292' THEN
        'O registro não pode ser excluído ou alterado: existem registros que dependem dele.'
      WHEN v ~ 'violates foreign key constraint|ORA-02291' THEN
        'Registro relacionado não cadastrado.'
      WHEN v ~ 'violates not-null constraint|ORA-01400|ORA-01407' THEN
        'Campo obrigatório não informado' || coalesce(' (' || upper(v_coluna) || ')', '') || '.'
      WHEN v ~ 'violates check constraint|ORA-02290' THEN
        'Valor inválido para o campo.'
      WHEN v ~ 'value too long for type|ORA-12899|ORA-01401' THEN
        'Texto maior que o tamanho permitido para o campo.'
      WHEN v ~ 'numeric field overflow|out of range for type (numeric|integer|bigint|smallint)|ORA-01438' THEN
        'Valor maior que o permitido para o campo.'
      WHEN v ~ 'invalid input syntax for type (numeric|integer|bigint|smallint|double precision|real)|invalid number|ORA-01722' THEN
        'Número inválido.'
      WHEN v ~ 'invalid input syntax for type (date|timestamp)|invalid date|date/time field value out of range|ORA-018(30|39|40|41|43|47|61)' THEN
        'Data inválida.'
      WHEN v ~ 'division by zero|ORA-01476' THEN
        'Divisão por zero.'
      WHEN v ~ 'could not obtain lock|deadlock detected|ORA-00054|ORA-00060' THEN
        'Registro em uso por outro usuário. Tente novamente.'
      WHEN v ~ 'permission denied|ORA-01031|ORA-00942' THEN
        'Usuário sem permissão para esta operação.'
      WHEN v ~ 'ORA-01979|ORA-01924' THEN
        'Senha da role do sistema inválida. Verifique a configuração.'
      WHEN v ~ 'server closed the connection|no connection to the server|terminating connection|ORA-03113|ORA-03114' THEN
        'Conexão com o banco de dados perdida.'
    END;
    IF v_mensagem IS NOT NULL THEN
      RETURN v_mensagem;
    END IF;
  END IF;

  FOREACH v_linha IN ARRAY regexp_split_to_array(v, E'\n')
  LOOP
    v_linha := btrim(v_linha);
    CONTINUE WHEN v_linha ~ '^(DETAIL|HINT|CONTEXT|QUERY|WHERE|STATEMENT|LOCATION|LINE [0-9]+):'
               OR v_linha ~ '^\^'
               OR v_linha ~ '^ORA-065[0-9]{2}';
    v_linha := regexp_replace(v_linha, '\s*(QPSQL|QOCI|QODBC3?|QIBASE):.*$', '');
    LOOP
      v_anterior := v_linha;
      v_linha := regexp_replace(v_linha, '^(ERROR|ERRO|FATAL|PANIC|WARNING|AVISO):\s*', '');
      v_linha := regexp_replace(v_linha, '^General SQL error\.?\s*', '');
      v_linha := regexp_replace(v_linha, '^(\[[^]]*\])+\s*', '');
      v_linha := regexp_replace(v_linha, '^ORA-[0-9]{5}:\s*', '');
      v_linha := regexp_replace(v_linha, '\s*\([0-9A-Z]{5}\)$', '');
      v_linha := btrim(v_linha);
      EXIT WHEN v_linha = v_anterior;
    END LOOP;
    IF v_linha <> '' THEN
      v_saida := v_saida || v_linha;
    END IF;
  END LOOP;
  IF cardinality(v_saida) = 0 THEN
    RETURN btrim(p_texto);
  END IF;
  RETURN array_to_string(v_saida, E'\n');
END;
$$;

-- Generic rights of a user: 1 withholds inserting, changing or deleting in the
-- screens. A user without a row has them all (the readers take null as 0).
CREATE TABLE kovra.usuario_direito (
  username  varchar(30) NOT NULL CONSTRAINT pk_usuario_direito PRIMARY KEY,
  no_insert numeric(1)  CONSTRAINT ck_usuario_direito_insert CHECK (no_insert IN (0, 1)),
  no_update numeric(1)  CONSTRAINT ck_usuario_direito_update CHECK (no_update IN (0, 1)),
  no_delete numeric(1)  CONSTRAINT ck_usuario_direito_delete CHECK (no_delete IN (0, 1))
);
-- A user reads rights, never grants them.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kovra.usuario_direito FROM "KOVRA_USER";

-- KOVRA.PKG_KOVRA.GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE of the
-- connected user: 1 withheld, 0 granted, null when nothing is recorded.
CREATE OR REPLACE FUNCTION kovra.pkg_kovra__get_no_insert()
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT d.no_insert FROM kovra.usuario_direito d WHERE d.username = session_user $$;

CREATE OR REPLACE FUNCTION kovra.pkg_kovra__get_no_update()
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT d.no_update FROM kovra.usuario_direito d WHERE d.username = session_user $$;

CREATE OR REPLACE FUNCTION kovra.pkg_kovra__get_no_delete()
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT d.no_delete FROM kovra.usuario_direito d WHERE d.username = session_user $$;

-- KOVRA.PREFERENCIA_USUARIO: per user and form, the INI text of the form's
-- check boxes ("[Name]" / "Checked=True").
CREATE SEQUENCE kovra.sq_preferencia_usuario;
CREATE TABLE kovra.preferencia_usuario (
  id_preferencia_usuario numeric(10)  NOT NULL CONSTRAINT pk_preferencia_usuario PRIMARY KEY,
  username               varchar(30)  NOT NULL,
  form                   varchar(100) NOT NULL,
  preferencia            bytea,
  CONSTRAINT uk_preferencia_usuario UNIQUE (username, form)
);
