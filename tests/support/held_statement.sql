-- Holds a statement in flight so that a test can end the session meanwhile
-- (SessionKiller): inserting 'espera' into kovra.tst_espera sleeps before the
-- row is written, and a transaction that inserted 'espera no commit' sleeps in
-- its COMMIT. Any other text is written at once.
CREATE TABLE kovra.tst_espera (texto varchar(40));
GRANT ALL ON kovra.tst_espera TO PUBLIC;
CREATE FUNCTION kovra.tst_espera_dorme() RETURNS trigger
  LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(60); RETURN NEW; END $$;
CREATE TRIGGER tst_espera_insert BEFORE INSERT ON kovra.tst_espera
  FOR EACH ROW WHEN (NEW.texto = 'espera') EXECUTE FUNCTION kovra.tst_espera_dorme();
CREATE CONSTRAINT TRIGGER tst_espera_commit AFTER INSERT ON kovra.tst_espera
  DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW WHEN (NEW.texto = 'espera no commit') EXECUTE FUNCTION kovra.tst_espera_dorme();
