-- The session's company and the companies a user may work in.

-- KOVRA.PKG_KOVRA.GET_EMPRESA: the session's current company; until the
-- session sets one, the user's company in KOVRA_RH.FUNCIONARIO, else 1.
CREATE OR REPLACE FUNCTION kovra.pkg_kovra__get_empresa()
RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
DECLARE
  v text := current_setting('kovra.empresa', true);
  v_empresa numeric;
BEGIN
  IF v IS NOT NULL AND v <> '' THEN
    RETURN v::numeric;
  END IF;
  SELECT f.codigo_empresa INTO v_empresa FROM kovra_rh.funcionario f WHERE f.username = session_user;
  RETURN coalesce(v_empresa, 1);
END;
$$;

-- KOVRA.PKG_KOVRA.SET_EMPRESA: makes a company the session's current one
-- (null goes back to the user's company).
CREATE OR REPLACE FUNCTION kovra.pkg_kovra__set_empresa(p_codigo_empresa numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('kovra.empresa', coalesce(p_codigo_empresa::text, ''), false);
END;
$$;

-- Companies each user may work in.
CREATE TABLE kovra.usuario_empresa (
  username       varchar(30) NOT NULL,
  codigo_empresa numeric(10) NOT NULL CONSTRAINT fk_usuario_empresa_empresa REFERENCES kovra_fis.empresa,
  CONSTRAINT pk_usuario_empresa PRIMARY KEY (username, codigo_empresa)
);
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kovra.usuario_empresa FROM "KOVRA_USER";

-- KOVRA.PERMISSAO_EMPRESA(company): 1 when the connected user may work in the
-- company, else 0.
CREATE OR REPLACE FUNCTION kovra.permissao_empresa(p_codigo_empresa numeric)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN EXISTS (SELECT 1
                             FROM kovra.usuario_empresa u
                            WHERE u.username = session_user
                              AND u.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END::numeric
$$;

-- KOVRA.EMPRESAS_PERMITIDAS: the companies the connected user may work in.
CREATE VIEW kovra.empresas_permitidas AS
  SELECT e.codigo_empresa
    FROM kovra_fis.empresa e
   WHERE EXISTS (SELECT 1
                   FROM kovra.usuario_empresa u
                  WHERE u.username = session_user
                    AND u.codigo_empresa = e.codigo_empresa);
