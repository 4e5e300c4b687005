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
--   ||             a null operand counts as the empty text, as on Oracle;
--                  a number joins as Oracle writes it (20 || ' kg' is
--                  '20 kg', not '20.000 kg').
--   number as text TO_CHAR(number), CAST(number AS VARCHAR), an assignment to
--                  a varchar column and || write a number as Oracle does: no trailing
--                  zeros, no zero before the point ('.5'); TO_CHAR(number,
--                  format, 'NLS_NUMERIC_CHARACTERS=...') takes the decimal and
--                  group characters from its third argument.
--
-- Plans. The library's reports run these functions once per row of millions,
-- so each is written for the planner: an SQL function whose body is no more
-- volatile than its mark, and that uses each argument once, is inlined (its
-- body replaces the call); every function that is safe in a parallel worker
-- is marked PARALLEL SAFE, since one unmarked function keeps the whole
-- statement out of a parallel plan. tests/platform/db/tst_oraclecompat checks the marks.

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

-- A number as Oracle writes it into text: no trailing zeros after the point
-- and no zero before it (1.50 is '1.5', 0.5 is '.5', -0.5 is '-.5').
-- numeric_out, not a cast: the cast to varchar below is built on this function.
CREATE FUNCTION oracle.number_to_text(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN pg_catalog.regexp_replace(pg_catalog.textin(pg_catalog.numeric_out(pg_catalog.trim_scale(n))),
                                   '^(-?)0\.', '\1.');

-- TO_CHAR(number): orafce's keeps the zero before the point ('0.5').
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_depend
              WHERE classid = 'pg_proc'::regclass AND objid = 'oracle.to_char(numeric)'::regprocedure
                AND deptype = 'e') THEN
    ALTER EXTENSION orafce DROP FUNCTION oracle.to_char(numeric);
  END IF;
  DROP FUNCTION oracle.to_char(numeric);
END $$;
CREATE FUNCTION oracle.to_char(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN oracle.number_to_text(n);

-- A number cast to VARCHAR or assigned to a VARCHAR2 (varchar) column is
-- written the same way. The cast to text stays PostgreSQL's (valor::text
-- shows the stored scale): Oracle texts have no text type.
CREATE FUNCTION oracle.number_to_varchar(n numeric) RETURNS varchar
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN oracle.number_to_text(n);
CREATE CAST (numeric AS varchar) WITH FUNCTION oracle.number_to_varchar(numeric) AS ASSIGNMENT;

-- TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS = ''dg''') (the session's
-- default is ',.' in Brazil; the library passes the one it wants). The format
-- elements D and G print the argument's decimal and group characters; the
-- elements '.' and ',' stay a point and a comma, as on Oracle, which refuses
-- to mix the two kinds. Without that setting in the third argument the
-- characters are the point and the comma.
CREATE FUNCTION oracle.to_char(n numeric, format text, nls text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  BEGIN ATOMIC
    SELECT CASE WHEN chars.dg IS NULL OR format !~* '[DG]'
                THEN pg_catalog.to_char(n, pg_catalog.translate(format, 'DdGg', '..,,'))
                ELSE pg_catalog.translate(pg_catalog.to_char(n, pg_catalog.translate(format, 'DdGg', '..,,')),
                                          '.,', chars.dg) END
      FROM (SELECT (pg_catalog.regexp_match(nls, 'NLS_NUMERIC_CHARACTERS\s*=\s*[''"](..)[''"]', 'i'))[1] AS dg) chars;
  END;

CREATE CAST (text AS numeric) WITH FUNCTION oracle.text_to_number(text) AS ASSIGNMENT;

CREATE FUNCTION oracle.numeric_eq_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN $1 = oracle.text_to_number($2);
CREATE FUNCTION oracle.numeric_ne_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN $1 <> oracle.text_to_number($2);
CREATE FUNCTION oracle.numeric_lt_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN $1 < oracle.text_to_number($2);
CREATE FUNCTION oracle.numeric_le_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN $1 <= oracle.text_to_number($2);
CREATE FUNCTION oracle.numeric_gt_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN $1 > oracle.text_to_number($2);
CREATE FUNCTION oracle.numeric_ge_text(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN $1 >= oracle.text_to_number($2);
CREATE FUNCTION oracle.text_eq_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.text_to_number($1) = $2;
CREATE FUNCTION oracle.text_ne_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.text_to_number($1) <> $2;
CREATE FUNCTION oracle.text_lt_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.text_to_number($1) < $2;
CREATE FUNCTION oracle.text_le_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.text_to_number($1) <= $2;
CREATE FUNCTION oracle.text_gt_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.text_to_number($1) > $2;
CREATE FUNCTION oracle.text_ge_numeric(text, numeric) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.text_to_number($1) >= $2;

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
  RETURN oracle.number_to_text($1) LIKE $2;
CREATE FUNCTION oracle.numeric_not_like(numeric, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN oracle.number_to_text($1) NOT LIKE $2;
CREATE OPERATOR oracle.~~  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_like,
  NEGATOR = OPERATOR(oracle.!~~));
CREATE OPERATOR oracle.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.numeric_not_like,
  NEGATOR = OPERATOR(oracle.~~));

-- Texts and dates -------------------------------------------------------------

-- A text assigned to a DATE column: the session's date format dd/mm/yyyy,
-- optionally followed by hh24:mi[:ss], or the ISO form yyyy-mm-dd[ hh24:mi:ss].
-- STABLE: to_timestamp and timestamp_in are.
CREATE FUNCTION oracle.text_to_date(text) RETURNS timestamp
  LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE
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
  RETURN pg_catalog.trim_scale(EXTRACT(EPOCH FROM $1 OPERATOR(pg_catalog.-) $2) / 86400);
CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = oracle.date_diff_days);

CREATE FUNCTION oracle.days_plus_date(numeric, timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN $2 OPERATOR(pg_catalog.+) $1 * interval '1 day';
CREATE OPERATOR oracle.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = oracle.days_plus_date);

-- Concatenation -----------------------------------------------------------------

-- Oracle's || treats a null operand as the empty text, and an empty result is
-- null (Oracle has no empty text). Each argument is used once, so that the
-- planner inlines the function even when an argument is itself a
-- concatenation (a || b || c).
CREATE FUNCTION oracle.concat_text(a text, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN NULLIF(COALESCE(a, '') OPERATOR(pg_catalog.||) COALESCE(b, ''), '');
CREATE FUNCTION oracle.concat_numeric_text(a numeric, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN NULLIF(COALESCE(oracle.number_to_text(a), '') OPERATOR(pg_catalog.||) COALESCE(b, ''), '');
CREATE FUNCTION oracle.concat_text_numeric(a text, b numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN NULLIF(COALESCE(a, '') OPERATOR(pg_catalog.||) COALESCE(oracle.number_to_text(b), ''), '');
-- Other types (dates, integers) as their output function writes them;
-- STABLE, as concat() is (a date's text follows the session's DateStyle).
CREATE FUNCTION oracle.concat_any_text(anynonarray, text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(pg_catalog.concat($1, $2), '') $$;
CREATE FUNCTION oracle.concat_text_any(text, anynonarray) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT NULLIF(pg_catalog.concat($1, $2), '') $$;
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle.concat_text);
CREATE OPERATOR oracle.|| (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.concat_numeric_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.concat_text_numeric);
-- Integers have || of their own: with the numeric ones above, an integer
-- operand would fit both those and the generic ones below.
DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['smallint', 'integer', 'bigint']
  LOOP
    EXECUTE format('CREATE FUNCTION oracle.concat_%1$s_text(a %1$s, b text) RETURNS text '
                   'LANGUAGE sql IMMUTABLE PARALLEL SAFE '
                   'RETURN NULLIF(COALESCE(a::text, '''') OPERATOR(pg_catalog.||) COALESCE(b, ''''), '''')', t);
    EXECUTE format('CREATE FUNCTION oracle.concat_text_%1$s(a text, b %1$s) RETURNS text '
                   'LANGUAGE sql IMMUTABLE PARALLEL SAFE '
                   'RETURN NULLIF(COALESCE(a, '''') OPERATOR(pg_catalog.||) COALESCE(b::text, ''''), '''')', t);
    EXECUTE format('CREATE OPERATOR oracle.|| (LEFTARG = %1$s, RIGHTARG = text, FUNCTION = oracle.concat_%1$s_text)', t);
    EXECUTE format('CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = %1$s, FUNCTION = oracle.concat_text_%1$s)', t);
  END LOOP;
END $$;
CREATE OPERATOR oracle.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = oracle.concat_any_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = oracle.concat_text_any);

-- orafce ------------------------------------------------------------------------

-- The orafce functions the library's statements use. orafce leaves them
-- PARALLEL UNSAFE although they depend on nothing but their arguments and the
-- session's settings (which parallel workers share). Its TO_DATE(text, text)
-- is IMMUTABLE over a STABLE body (to_timestamp), which keeps it from being
-- inlined, and returns its oracle.date domain, whose coercion the planner
-- keeps out of parallel workers; this one returns the timestamp that domain
-- stands for (orafce's date arithmetic takes either).
ALTER FUNCTION oracle.trunc(timestamp) PARALLEL SAFE;
ALTER FUNCTION oracle.trunc(timestamp, text) PARALLEL SAFE;
ALTER FUNCTION oracle.trunc(timestamptz) PARALLEL SAFE;
ALTER FUNCTION oracle.trunc(timestamptz, text) PARALLEL SAFE;
ALTER FUNCTION oracle.trunc(pg_catalog.date) PARALLEL SAFE;
ALTER FUNCTION oracle.trunc(pg_catalog.date, text) PARALLEL SAFE;
ALTER FUNCTION oracle.round(timestamp, text) PARALLEL SAFE;
ALTER FUNCTION oracle.to_char(timestamp) PARALLEL SAFE;
ALTER FUNCTION oracle.to_date(text) PARALLEL SAFE;
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_depend
              WHERE classid = 'pg_proc'::regclass AND objid = 'oracle.to_date(text, text)'::regprocedure
                AND deptype = 'e') THEN
    ALTER EXTENSION orafce DROP FUNCTION oracle.to_date(text, text);
  END IF;
  DROP FUNCTION oracle.to_date(text, text);
END $$;
CREATE FUNCTION oracle.to_date(text, text) RETURNS timestamp
  LANGUAGE sql STABLE STRICT PARALLEL SAFE
  AS $$ SELECT pg_catalog.to_timestamp($1, $2)::timestamp(0) $$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA oracle TO PUBLIC;
