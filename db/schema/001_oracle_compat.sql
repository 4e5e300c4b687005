-- Oracle behaviour that the library's SQL texts rely on and that PostgreSQL
-- lacks, solved in the database rather than by rewriting the texts.
--
-- Everything lives in the schema "oracle" (orafce's), which the cluster's
-- search_path lists before pg_catalog: an object here with the same argument
-- types as a built-in one takes its place for every session.
--
--   NVL, DECODE    Oracle compares and returns across numeric types
--                  (DECODE(FECHADO, 1, 'S', 'N') on a NUMBER column); orafce's
--                  anyelement versions refuse numeric against integer, so they
--                  are replaced by versions that accept any compatible types.
--   UID            the session user's numeric id.
--   number / text  a text compared with a number, or LIKE on a number,
--                  converts as Oracle does; a text assigned to a NUMBER or a
--                  DATE column converts on assignment.
--   dates          date - date gives days (a number); a number + a date adds
--                  days (date + number and date - number come from orafce).
--   ||             a null operand counts as the empty text, as on Oracle.

SET client_min_messages = warning;

-- NVL and DECODE --------------------------------------------------------------

DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN
    SELECT p.oid::regprocedure
      FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname = 'oracle' AND p.proname IN ('nvl', 'decode')
  LOOP
    IF EXISTS (SELECT 1 FROM pg_depend
                WHERE classid = 'pg_proc'::regclass AND objid = f AND deptype = 'e') THEN
      EXECUTE format('ALTER EXTENSION orafce DROP FUNCTION %s', f);
    END IF;
    EXECUTE format('DROP FUNCTION %s', f);
  END LOOP;
END $$;

CREATE FUNCTION oracle.nvl(anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT COALESCE($1, $2) $$;

-- DECODE(key, search1, result1 [, search2, result2 ...] [, default]).
-- The key decides how keys compare (number, text or date); results may be of
-- any compatible types. A null key matches a null search, as on Oracle.
DO $$
DECLARE
  keytype text;
  pairs int;
  withdefault boolean;
  args text;
  body text;
BEGIN
  FOREACH keytype IN ARRAY ARRAY['numeric', 'text', 'timestamp']
  LOOP
    FOR pairs IN 1..20 LOOP
      FOREACH withdefault IN ARRAY ARRAY[false, true] LOOP
        args := keytype;
        body := 'SELECT CASE';
        FOR i IN 1..pairs LOOP
          args := args || ', ' || keytype || ', anycompatible';
          body := body || format(' WHEN $1 IS NOT DISTINCT FROM $%s THEN $%s', 2 * i, 2 * i + 1);
        END LOOP;
        IF withdefault THEN
          args := args || ', anycompatible';
          body := body || format(' ELSE $%s', 2 * pairs + 2);
        END IF;
        body := body || ' END';
        EXECUTE format('CREATE FUNCTION oracle.decode(%s) RETURNS anycompatible '
                       'LANGUAGE sql IMMUTABLE PARALLEL SAFE AS %L', args, body);
      END LOOP;
    END LOOP;
  END LOOP;
END $$;

-- UID -------------------------------------------------------------------------

CREATE FUNCTION oracle.uid() RETURNS integer
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = SESSION_USER $$;

-- Numbers and texts -----------------------------------------------------------

-- A text read as a number: surrounding blanks ignored, the empty text is null,
-- a comma is the decimal separator when the text has no full stop (the
-- Brazilian session format). Anything else fails like Oracle's "invalid number".
CREATE FUNCTION oracle.text_to_number(text) RETURNS numeric
  LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
DECLARE
  t text := btrim($1);
BEGIN
  IF t = '' THEN
    RETURN NULL;
  END IF;
  IF position('.' IN t) = 0 THEN
    t := replace(t, ',', '.');
  END IF;
  RETURN pg_catalog.numeric_in(t::cstring, 0, -1);
EXCEPTION WHEN invalid_text_representation THEN
  RAISE EXCEPTION 'invalid number: "%"', $1 USING ERRCODE = 'invalid_text_representation';
END $$;

-- A number as Oracle writes it into text: no trailing zeros after the point.
CREATE FUNCTION oracle.number_to_text(numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT pg_catalog.trim_scale($1)::text $$;

CREATE CAST (text AS numeric) WITH FUNCTION oracle.text_to_number(text) AS ASSIGNMENT;

CREATE FUNCTION oracle.numeric_eq_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT $1 = oracle.text_to_number($2) $$;
CREATE FUNCTION oracle.numeric_ne_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT $1 <> oracle.text_to_number($2) $$;
CREATE FUNCTION oracle.numeric_lt_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT $1 < oracle.text_to_number($2) $$;
CREATE FUNCTION oracle.numeric_le_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT $1 <= oracle.text_to_number($2) $$;
CREATE FUNCTION oracle.numeric_gt_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT $1 > oracle.text_to_number($2) $$;
CREATE FUNCTION oracle.numeric_ge_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT $1 >= oracle.text_to_number($2) $$;
CREATE FUNCTION oracle.text_eq_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.text_to_number($1) = $2 $$;
CREATE FUNCTION oracle.text_ne_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.text_to_number($1) <> $2 $$;
CREATE FUNCTION oracle.text_lt_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.text_to_number($1) < $2 $$;
CREATE FUNCTION oracle.text_le_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.text_to_number($1) <= $2 $$;
CREATE FUNCTION oracle.text_gt_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.text_to_number($1) > $2 $$;
CREATE FUNCTION oracle.text_ge_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.text_to_number($1) >= $2 $$;

CREATE OPERATOR oracle.=  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_eq_text,
  COMMUTATOR = OPERATOR(oracle.=), NEGATOR = OPERATOR(oracle.<>), RESTRICT = eqsel, JOIN = eqjoinsel);
CREATE OPERATOR oracle.<> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_ne_text,
  COMMUTATOR = OPERATOR(oracle.<>), NEGATOR = OPERATOR(oracle.=), RESTRICT = neqsel, JOIN = neqjoinsel);
CREATE OPERATOR oracle.<  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_lt_text,
  COMMUTATOR = OPERATOR(oracle.>), NEGATOR = OPERATOR(oracle.>=), RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
CREATE OPERATOR oracle.<= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_le_text,
  COMMUTATOR = OPERATOR(oracle.>=), NEGATOR = OPERATOR(oracle.>), RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
CREATE OPERATOR oracle.>  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_gt_text,
  COMMUTATOR = OPERATOR(oracle.<), NEGATOR = OPERATOR(oracle.<=), RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
CREATE OPERATOR oracle.>= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_ge_text,
  COMMUTATOR = OPERATOR(oracle.<=), NEGATOR = OPERATOR(oracle.<), RESTRICT = scalargesel, JOIN = scalargejoinsel);
CREATE OPERATOR oracle.=  (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.text_eq_numeric,
  COMMUTATOR = OPERATOR(oracle.=), NEGATOR = OPERATOR(oracle.<>), RESTRICT = eqsel, JOIN = eqjoinsel);
CREATE OPERATOR oracle.<> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.text_ne_numeric,
  COMMUTATOR = OPERATOR(oracle.<>), NEGATOR = OPERATOR(oracle.=), RESTRICT = neqsel, JOIN = neqjoinsel);
CREATE OPERATOR oracle.<  (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.text_lt_numeric,
  COMMUTATOR = OPERATOR(oracle.>), NEGATOR = OPERATOR(oracle.>=), RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
CREATE OPERATOR oracle.<= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.text_le_numeric,
  COMMUTATOR = OPERATOR(oracle.>=), NEGATOR = OPERATOR(oracle.>), RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
CREATE OPERATOR oracle.>  (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.text_gt_numeric,
  COMMUTATOR = OPERATOR(oracle.<), NEGATOR = OPERATOR(oracle.<=), RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
CREATE OPERATOR oracle.>= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.text_ge_numeric,
  COMMUTATOR = OPERATOR(oracle.<=), NEGATOR = OPERATOR(oracle.<), RESTRICT = scalargesel, JOIN = scalargejoinsel);

CREATE FUNCTION oracle.numeric_like(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.number_to_text($1) LIKE $2 $$;
CREATE FUNCTION oracle.numeric_not_like(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT oracle.number_to_text($1) NOT LIKE $2 $$;
CREATE OPERATOR oracle.~~  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_like,
  NEGATOR = OPERATOR(oracle.!~~));
CREATE OPERATOR oracle.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_not_like,
  NEGATOR = OPERATOR(oracle.~~));

-- Texts and dates -------------------------------------------------------------

-- A text assigned to a DATE column: the session's date format dd/mm/yyyy,
-- optionally followed by hh24:mi[:ss], or the ISO form yyyy-mm-dd[ hh24:mi:ss].
CREATE FUNCTION oracle.text_to_date(text) RETURNS timestamp
  LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
DECLARE
  t text := btrim($1);
BEGIN
  IF t = '' THEN
    RETURN NULL;
  ELSIF t ~ '^\d{1,2}/\d{1,2}/\d{4}$' THEN
    RETURN to_timestamp(t, 'DD/MM/YYYY')::timestamp;
  ELSIF t ~ '^\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}$' THEN
    RETURN to_timestamp(t, 'DD/MM/YYYY HH24:MI')::timestamp;
  ELSIF t ~ '^\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}$' THEN
    RETURN to_timestamp(t, 'DD/MM/YYYY HH24:MI:SS')::timestamp;
  ELSIF t ~ '^\d{4}-\d{2}-\d{2}([ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$' THEN
    RETURN pg_catalog.timestamp_in(t::cstring, 0, -1);
  END IF;
  RAISE EXCEPTION 'invalid date: "%"', $1 USING ERRCODE = 'invalid_datetime_format';
END $$;

CREATE CAST (text AS timestamp) WITH FUNCTION oracle.text_to_date(text) AS ASSIGNMENT;

-- Date arithmetic ---------------------------------------------------------------

-- orafce's own date - date (on its oracle.date domain) gives way to this one,
-- which serves both that domain and timestamp columns.
DO $$
BEGIN
  IF to_regoperator('oracle.-(oracle.date,oracle.date)') IS NOT NULL THEN
    ALTER EXTENSION orafce DROP OPERATOR oracle.-(oracle.date, oracle.date);
    DROP OPERATOR oracle.-(oracle.date, oracle.date);
  END IF;
END $$;

CREATE FUNCTION oracle.date_diff_days(timestamp, timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT pg_catalog.trim_scale(EXTRACT(EPOCH FROM $1 OPERATOR(pg_catalog.-) $2) / 86400) $$;
CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = oracle.date_diff_days);

CREATE FUNCTION oracle.days_plus_date(numeric, timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT $2 OPERATOR(pg_catalog.+) $1 * interval '1 day' $$;
CREATE OPERATOR oracle.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = oracle.days_plus_date);

-- Concatenation -----------------------------------------------------------------

CREATE FUNCTION oracle.concat_text(text, text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN $1 IS NULL AND $2 IS NULL THEN NULL ELSE pg_catalog.concat($1, $2) END $$;
CREATE FUNCTION oracle.concat_any_text(anynonarray, text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN $1 IS NULL AND $2 IS NULL THEN NULL ELSE pg_catalog.concat($1, $2) END $$;
CREATE FUNCTION oracle.concat_text_any(text, anynonarray) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN $1 IS NULL AND $2 IS NULL THEN NULL ELSE pg_catalog.concat($1, $2) END $$;
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle.concat_text);
CREATE OPERATOR oracle.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = oracle.concat_any_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = oracle.concat_text_any);

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA oracle TO PUBLIC;
