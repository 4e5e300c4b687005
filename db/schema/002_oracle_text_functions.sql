-- Oracle's UPPER and LOWER take a number or a date and convert it to text
-- first; so does LIKE on a date. The lookup dialogs rely on it: their word
-- search compares Upper("Código") or "Data" LIKE with the word the user typed,
-- whatever the column's type. In the schema "oracle", beside the other
-- conversions of 001_oracle_compat.sql.

SET client_min_messages = warning;

-- A number as Oracle writes it into text (10.50 gives '10.5').
CREATE FUNCTION oracle.upper(numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT oracle.number_to_text($1) $$;
CREATE FUNCTION oracle.lower(numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT oracle.number_to_text($1) $$;

-- A date in the session's date format (orafce's TO_CHAR without a format,
-- 'DD/MM/YYYY HH24:MI:SS' once KOVRA.SET_NLS_PARAMETERS ran).
CREATE FUNCTION oracle.upper(timestamp) RETURNS text
  LANGUAGE sql STABLE STRICT PARALLEL SAFE
  AS $$ SELECT pg_catalog.upper(oracle.to_char($1)) $$;
CREATE FUNCTION oracle.lower(timestamp) RETURNS text
  LANGUAGE sql STABLE STRICT PARALLEL SAFE
  AS $$ SELECT pg_catalog.lower(oracle.to_char($1)) $$;

CREATE FUNCTION oracle.timestamp_like(timestamp, text) RETURNS boolean
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT oracle.to_char($1) LIKE $2 $$;
CREATE FUNCTION oracle.timestamp_not_like(timestamp, text) RETURNS boolean
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT oracle.to_char($1) NOT LIKE $2 $$;
CREATE OPERATOR oracle.~~  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle.timestamp_like,
  NEGATOR = OPERATOR(oracle.!~~));
CREATE OPERATOR oracle.!~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle.timestamp_not_like,
  NEGATOR = OPERATOR(oracle.~~));
