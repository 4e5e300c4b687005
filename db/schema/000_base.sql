-- Extensions, schemas and roles of the stand-in host database.
-- Roles are cluster-wide: every statement here must be safe to run again.

CREATE EXTENSION IF NOT EXISTS orafce;

CREATE SCHEMA IF NOT EXISTS kovra;
CREATE SCHEMA IF NOT EXISTS kovra_ven;
CREATE SCHEMA IF NOT EXISTS kovra_fin;
CREATE SCHEMA IF NOT EXISTS kovra_mat;
CREATE SCHEMA IF NOT EXISTS kovra_nfe;
CREATE SCHEMA IF NOT EXISTS kovra_pcp;
CREATE SCHEMA IF NOT EXISTS kovra_pec;
CREATE SCHEMA IF NOT EXISTS kovra_fis;
CREATE SCHEMA IF NOT EXISTS kovra_rh;

-- Upper-case role names, so that USER answers as on Oracle ("VENDEDOR1").
DO $$
DECLARE
  r text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KOVRA_USER') THEN
    CREATE ROLE "KOVRA_USER" NOLOGIN;
  END IF;
  FOREACH r IN ARRAY ARRAY['VENDEDOR1', 'VENDEDOR2', 'GERENTE', 'KOVRA']
  LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
      EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE "KOVRA_USER"', r, lower(r));
    END IF;
  END LOOP;
END $$;

GRANT USAGE ON SCHEMA kovra, kovra_ven, kovra_fin, kovra_mat, kovra_nfe, kovra_pcp,
  kovra_pec, kovra_fis, kovra_rh, oracle TO "KOVRA_USER";
ALTER DEFAULT PRIVILEGES GRANT ALL ON TABLES TO "KOVRA_USER";
ALTER DEFAULT PRIVILEGES GRANT ALL ON SEQUENCES TO "KOVRA_USER";
ALTER DEFAULT PRIVILEGES GRANT EXECUTE ON FUNCTIONS TO "KOVRA_USER";
