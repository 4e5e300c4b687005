-- Objects of the platform/db tests, created in each fresh test database.
-- Names carry "tst" so they never meet the stand-in host schema's own.

CREATE TABLE kovra.tst_linha (
  codigo_linha   numeric(10) PRIMARY KEY,
  descricao      varchar(40),
  valor          numeric(15,4),
  data_cadastro  timestamp(0),
  foto           bytea,
  observacao     text
);

CREATE TABLE kovra.tst_item (
  codigo_item    numeric(10) PRIMARY KEY,
  codigo_linha   numeric(10) REFERENCES kovra.tst_linha,
  descricao      varchar(40)
);

CREATE TABLE kovra.tst_log (
  id      numeric(10),
  texto   varchar(200),
  usuario varchar(30),
  data    timestamp(0)
);

CREATE SEQUENCE kovra.sq_tst START 100;

INSERT INTO kovra.tst_linha VALUES
  (1, 'Bovinos', 10.5, '2024-01-10 08:30:00', NULL, NULL),
  (2, 'Suínos', 20.25, '2024-01-20 00:00:00', NULL, NULL),
  (3, 'Aves', NULL, NULL, NULL, NULL);
INSERT INTO kovra.tst_item VALUES
  (11, 1, 'Picanha'), (12, 1, 'Alcatra'), (21, 2, 'Lombo'), (31, 3, 'Frango');

-- A package routine (KOVRA.PKG_TST.SOMA) and procedures called from blocks.
CREATE FUNCTION kovra.pkg_tst__soma(a numeric, b numeric) RETURNS numeric
  LANGUAGE sql AS $$ SELECT a + b $$;
CREATE FUNCTION kovra.pkg_tst__empresa() RETURNS numeric
  LANGUAGE sql AS $$ SELECT 7::numeric $$;
CREATE FUNCTION kovra.pkg_tst__registra(p_texto text) RETURNS void
  LANGUAGE sql AS $$ INSERT INTO kovra.tst_log (id, texto) VALUES (0, p_texto) $$;
CREATE FUNCTION kovra.tst_marca() RETURNS void
  LANGUAGE sql AS $$ INSERT INTO kovra.tst_log (id, texto) VALUES (1, 'marca') $$;
CREATE FUNCTION kovra.pkg_tst__valida(p_linha numeric) RETURNS text
  LANGUAGE sql AS $$ SELECT CASE WHEN p_linha = 3 THEN 'Linha sem preço' END $$;
CREATE FUNCTION kovra.pkg_tst__falha(p_texto text) RETURNS void
  LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'falha: %', p_texto; END $$;

-- A set-returning package routine (TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(n))).
CREATE FUNCTION kovra.pkg_tst__itens_da_linha(p_linha numeric)
  RETURNS TABLE (codigo_item numeric, codigo_linha numeric, descricao varchar)
  LANGUAGE sql STABLE AS $$
  SELECT i.codigo_item, i.codigo_linha, i.descricao FROM kovra.tst_item i WHERE i.codigo_linha = p_linha $$;
-- Procedures with OUT and IN OUT parameters: KOVRA.PKG_TST.DOBRA(P_VALOR in,
-- P_DOBRO out, P_CONTADOR in out) doubles P_VALOR and counts its calls;
-- KOVRA.TST_CONTA(P_N in out) counts, and refuses to count past 2.
CREATE FUNCTION kovra.pkg_tst__dobra(p_valor numeric, OUT p_dobro numeric, INOUT p_contador numeric)
  LANGUAGE plpgsql AS $$
BEGIN
  p_dobro := p_valor * 2;
  p_contador := coalesce(p_contador, 0) + 1;
END $$;
CREATE FUNCTION kovra.tst_conta(INOUT p_n numeric)
  LANGUAGE plpgsql AS $$
BEGIN
  IF p_n >= 2 THEN
    RAISE EXCEPTION 'contou demais';
  END IF;
  INSERT INTO kovra.tst_log (id, texto) VALUES (p_n, 'conta');
  p_n := p_n + 1;
END $$;

-- The role routine, with a password known to the tests; the role name
-- arrives as written and folds as on Oracle; a refusal is answered, as the
-- stand-in's routine answers it.
DROP FUNCTION IF EXISTS kovra.set_role_identified(text, text);
CREATE FUNCTION kovra.set_role_identified(role text, password text, OUT codigo text, OUT mensagem text)
  LANGUAGE plpgsql AS $$
DECLARE
  r text := CASE WHEN role ~ '^".*"$' THEN substr(role, 2, length(role) - 2) ELSE upper(role) END;
BEGIN
  IF password IS DISTINCT FROM 'S3GREDO9' THEN
    codigo := '28P01';
    mensagem := format('ORA-01979: missing or invalid password for role ''%s''', r);
  ELSE
    PERFORM set_config('role', r, false);
  END IF;
END $$;

\ir ../../support/held_statement.sql

GRANT ALL ON ALL TABLES IN SCHEMA kovra TO "KOVRA_USER";
GRANT ALL ON ALL SEQUENCES IN SCHEMA kovra TO "KOVRA_USER";
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kovra TO "KOVRA_USER";
