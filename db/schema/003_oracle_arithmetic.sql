-- Oracle arithmetic that PostgreSQL computes otherwise, solved in the database
-- so that the library's SQL texts give Oracle's results unchanged.
--
-- Like 001, everything lives in the schema "oracle", which the cluster's
-- search_path lists before pg_catalog: an operator here with the same argument
-- types as a built-in one takes its place in every session whose search_path
-- holds "oracle" (stand-in routines included; files and routines that set
-- search_path = pg_catalog keep PostgreSQL's own).
--
--   integer / integer   Oracle has no integer division: 7/2 is 3.5 and
--                       150/100 is 1.5 (PostgreSQL: 3 and 1), for literals,
--                       integer binds and integer columns or counts alike.
--                       The quotient is exact, without trailing zeros.
--   GREATEST, LEAST     Oracle gives NULL when any argument is NULL (PostgreSQL
--                       skips NULLs). GREATEST and LEAST are syntax in
--                       PostgreSQL, not functions, so the dialect adapter
--                       rewrites them to greatest_or_null / least_or_null.

SET client_min_messages = warning;

-- Integer division ----------------------------------------------------------

DO $$
DECLARE
  l text;
  r text;
BEGIN
  FOREACH l IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
    FOREACH r IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
      EXECUTE format(
        'CREATE FUNCTION oracle.divide_exact(%1$s, %2$s) RETURNS numeric'
        '  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE'
        '  AS $f$ SELECT pg_catalog.trim_scale($1::numeric OPERATOR(pg_catalog./) $2::numeric) $f$', l, r);
      EXECUTE format(
        'CREATE OPERATOR oracle./ (LEFTARG = %1$s, RIGHTARG = %2$s, FUNCTION = oracle.divide_exact)', l, r);
    END LOOP;
  END LOOP;
END $$;

-- GREATEST and LEAST with NULL ------------------------------------------------

CREATE FUNCTION oracle.greatest_or_null(VARIADIC v anycompatiblearray) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN pg_catalog.array_position(v, NULL) IS NULL
                    THEN (SELECT pg_catalog.max(x) FROM pg_catalog.unnest(v) AS x) END $$;

CREATE FUNCTION oracle.least_or_null(VARIADIC v anycompatiblearray) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN pg_catalog.array_position(v, NULL) IS NULL
                    THEN (SELECT pg_catalog.min(x) FROM pg_catalog.unnest(v) AS x) END $$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA oracle TO PUBLIC;
