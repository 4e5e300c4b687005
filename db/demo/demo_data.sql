-- Demo data of the stand-in host database: a meat-packing group with four
-- companies, its product lines, regions, sales teams, agents and clients
-- (supermarket networks with head offices and branches, butchers, food service,
-- distributors), and a year of orders up to the given day with invoices,
-- discounts, IPI, freight and returns.
--
-- Run by scripts/demo-db.sh on a database copied from kovra_template, as the
-- cluster's administrator, with the psql variables
--   tamanho  'demo' (a few thousand orders) or 'large' (about 2,000,000 items)
--   hoje     the last day of the year of orders, yyyy-mm-dd; empty: today
--   semente  the seed; the same size, seed and day give the same rows
--
-- Every random choice is a hash of the row's own key and a stream number
-- (kovra_demo.r), so the rows do not depend on the order the server makes them.

SET search_path = pg_catalog, public;
SET client_min_messages = warning;
-- Compiling these one-off statements costs more than it saves.
SET jit = off;
-- The rows are made consistent here; skipping the foreign-key triggers makes
-- the large load several times faster.
SET session_replication_role = replica;

-- Autovacuum keeps off the sales tables while they fill: an analyze it starts
-- in the middle holds a snapshot that keeps the closing vacuum from marking
-- the new pages all-visible, and the summary's per-item lookups then read the
-- table for every index entry instead of the index alone.
CREATE FUNCTION pg_temp.demo_sales_autovacuum(enabled boolean) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['kovra_ven.pedido', 'kovra_ven.item_pedido', 'kovra_mat.nota_saida',
                           'kovra_mat.nota_saida_desconto', 'kovra_ven.item_saida_produto',
                           'kovra_mat.nota_entrada', 'kovra_mat.item_entrada']
  LOOP
    IF enabled THEN
      EXECUTE format('ALTER TABLE %s RESET (autovacuum_enabled)', t);
    ELSE
      EXECUTE format('ALTER TABLE %s SET (autovacuum_enabled = false)', t);
    END IF;
  END LOOP;
END $$;
SELECT pg_temp.demo_sales_autovacuum(false);
-- The working tables of kovra_demo are dropped at the end: they are unlogged
-- (no WAL written for about a gigabyte of rows) and autovacuum leaves them
-- alone too; each is analyzed as soon as it is filled, so that the plans of
-- the statements that read them do not depend on whether an automatic
-- analyze happened to come first.

DROP SCHEMA IF EXISTS kovra_demo CASCADE;
CREATE SCHEMA kovra_demo;

CREATE UNLOGGED TABLE kovra_demo.cfg WITH (autovacuum_enabled = false) AS
SELECT t.tamanho,
       coalesce(nullif(:'hoje', '')::date, current_date) AS hoje,
       (:'semente')::bigint AS semente,
       CASE t.tamanho WHEN 'large' THEN 250000 ELSE 3000 END AS n_pedidos,
       CASE t.tamanho WHEN 'large' THEN 10 ELSE 6 END AS itens_medio,
       CASE t.tamanho WHEN 'large' THEN 6000 ELSE 360 END AS n_clientes,
       CASE t.tamanho WHEN 'large' THEN 120 ELSE 24 END AS n_agentes,
       CASE t.tamanho WHEN 'large' THEN 40 ELSE 6 END AS n_redes
  FROM (SELECT :'tamanho'::text AS tamanho) t;
ANALYZE kovra_demo.cfg;

-- r(key, stream): a number in [0, 1) fixed by the key, the stream and the seed.
DO $$
DECLARE
  v_semente bigint;
BEGIN
  SELECT semente INTO v_semente FROM kovra_demo.cfg;
  EXECUTE format($f$
    CREATE FUNCTION kovra_demo.r(k numeric, fluxo integer) RETURNS double precision
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS 'SELECT (hashint8extended(k::bigint, %s::bigint * 1000 + fluxo) & 4503599627370495)::double precision
               / 4503599627370496.0'$f$, v_semente);
END $$;

-- Brazilian tax numbers with valid check digits.
CREATE FUNCTION kovra_demo.cnpj(raiz bigint, filial integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := lpad((raiz % 100000000)::text, 8, '0') || lpad(filial::text, 4, '0');
  pesos1 int[] := ARRAY[5,4,3,2,9,8,7,6,5,4,3,2];
  pesos2 int[] := ARRAY[6,5,4,3,2,9,8,7,6,5,4,3,2];
  s int := 0;
  dv int;
BEGIN
  FOR i IN 1..12 LOOP s := s + substr(d, i, 1)::int * pesos1[i]; END LOOP;
  dv := CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END;
  d := d || dv;
  s := 0;
  FOR i IN 1..13 LOOP s := s + substr(d, i, 1)::int * pesos2[i]; END LOOP;
  dv := CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END;
  d := d || dv;
  RETURN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4) || '-' || substr(d, 13, 2);
END $$;

CREATE FUNCTION kovra_demo.cpf(numero bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := lpad((numero % 1000000000)::text, 9, '0');
  s int := 0;
  dv int;
BEGIN
  FOR i IN 1..9 LOOP s := s + substr(d, i, 1)::int * (11 - i); END LOOP;
  dv := (s * 10 % 11) % 10;
  d := d || dv;
  s := 0;
  FOR i IN 1..10 LOOP s := s + substr(d, i, 1)::int * (12 - i); END LOOP;
  dv := (s * 10 % 11) % 10;
  d := d || dv;
  RETURN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2);
END $$;

-- A small PNG (RGB, stored deflate blocks) for the company logos.
CREATE FUNCTION kovra_demo.u32(n bigint) RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$ SELECT decode(lpad(to_hex(n), 8, '0'), 'hex') $$;

CREATE FUNCTION kovra_demo.crc32(dados bytea) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  tabela bigint[] := '{}';
  c bigint;
  crc bigint := 4294967295;
BEGIN
  FOR i IN 0..255 LOOP
    c := i;
    FOR k IN 1..8 LOOP
      IF (c & 1) = 1 THEN c := (c >> 1) # 3988292384; ELSE c := c >> 1; END IF;
    END LOOP;
    tabela := tabela || c;
  END LOOP;
  FOR i IN 0..length(dados) - 1 LOOP
    crc := tabela[((crc # get_byte(dados, i)) & 255) + 1] # (crc >> 8);
  END LOOP;
  RETURN crc # 4294967295;
END $$;

CREATE FUNCTION kovra_demo.adler32(dados bytea) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  a bigint := 1;
  b bigint := 0;
BEGIN
  FOR i IN 0..length(dados) - 1 LOOP
    a := (a + get_byte(dados, i)) % 65521;
    b := (b + a) % 65521;
  END LOOP;
  RETURN b * 65536 + a;
END $$;

CREATE FUNCTION kovra_demo.chunk(tipo text, dados bytea) RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$
  SELECT kovra_demo.u32(length(dados)) || convert_to(tipo, 'LATIN1') || dados
         || kovra_demo.u32(kovra_demo.crc32(convert_to(tipo, 'LATIN1') || dados))
$$;

-- width x height RGB picture from its raw scan lines (filter byte + pixels),
-- at most 65535 bytes so that one stored block holds it.
CREATE FUNCTION kovra_demo.png(largura integer, altura integer, bruto bytea) RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$
  SELECT '\x89504e470d0a1a0a'::bytea
         || kovra_demo.chunk('IHDR', kovra_demo.u32(largura) || kovra_demo.u32(altura) || '\x0802000000'::bytea)
         || kovra_demo.chunk('IDAT', '\x7801'::bytea || '\x01'::bytea
              || decode(lpad(to_hex(length(bruto) & 255), 2, '0') || lpad(to_hex(length(bruto) >> 8), 2, '0')
                        || lpad(to_hex(~length(bruto) & 255), 2, '0') || lpad(to_hex((~length(bruto) >> 8) & 255), 2, '0'), 'hex')
              || bruto || kovra_demo.u32(kovra_demo.adler32(bruto)))
         || kovra_demo.chunk('IEND', ''::bytea)
$$;

-- The group's mark: a ring with a dot and three bars, in the company's colour.
CREATE FUNCTION kovra_demo.logotipo(cor text) RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$
  SELECT kovra_demo.png(120, 48, decode(string_agg(linha, '' ORDER BY y), 'hex'))
    FROM (SELECT y, '00' || string_agg(
                   CASE WHEN (x - 24) * (x - 24) + (y - 24) * (y - 24) BETWEEN 169 AND 441
                          OR (x - 24) * (x - 24) + (y - 24) * (y - 24) <= 36
                          OR (y BETWEEN 13 AND 18 AND x BETWEEN 54 AND 112)
                          OR (y BETWEEN 23 AND 27 AND x BETWEEN 54 AND 98)
                          OR (y BETWEEN 32 AND 35 AND x BETWEEN 54 AND 84)
                        THEN cor ELSE 'ffffff' END, '' ORDER BY x) AS linha
            FROM generate_series(0, 47) y, generate_series(0, 119) x
           GROUP BY y) l
$$;

-- Installation --------------------------------------------------------------

INSERT INTO kovra.config_kovra (codigo_pais_empresa, moeda_estrangeira1, calculo_faturamento,
                                controla_numeracao_pedido, multi_tabela_app_pedido, utiliza_tabela_preco,
                                utiliza_pedido_plataforma, ativa_log_auditoria, limite_itens_pedido, total_itens_nota)
VALUES (1058, 2, 'METODO_C', 0, 0, 1, 0, 0, 99, 990);

INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, inscricao_estadual, cidade, uf, logotipo)
VALUES
  (1, 'Frigorífico Vale do Araguaia S.A.', 'Vale do Araguaia - Matriz',
      kovra_demo.cnpj(48213577, 1), '10.482.135-7', 'Goiânia', 'GO', kovra_demo.logotipo('8b1a1a')),
  (2, 'Frigorífico Vale do Araguaia S.A. - Filial Mato Grosso', 'Vale do Araguaia - Barra do Garças',
      kovra_demo.cnpj(48213577, 2), '13.482.135-0', 'Barra do Garças', 'MT', kovra_demo.logotipo('a0522d')),
  (3, 'Suinocultura Vale do Araguaia Ltda', 'Vale do Araguaia Suínos',
      kovra_demo.cnpj(51904226, 1), '10.519.042-2', 'Rio Verde', 'GO', kovra_demo.logotipo('c2185b')),
  (4, 'Vale do Araguaia Distribuição de Alimentos Ltda', 'Vale do Araguaia - CD Guarulhos',
      kovra_demo.cnpj(53118702, 1), '336.118.702.114', 'Guarulhos', 'SP', kovra_demo.logotipo('1a4f8b'));

INSERT INTO kovra_ven.parametros (codigo_empresa, consultar_sefaz_cadastro, consultar_sefaz_pedido,
                                  consultar_sefaz_romaneio, consultar_sefaz_expedicao, consultar_sefaz_fat_saida,
                                  consultar_sefaz_oc_originacao, consultar_sefaz_fat_originacao)
VALUES (1, 1, 1, 1, 0, 0, 0, 0),
       (2, 1, 1, 0, 1, 0, 1, 1),
       (3, 0, 0, 0, 0, 0, 0, 0),
       (4, 1, 0, 1, 0, 1, 0, 0);

INSERT INTO kovra_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao, aliquota_ipi)
VALUES
  (1, '0201.30.00', 'Carnes de bovino, frescas ou refrigeradas, desossadas', 0),
  (2, '0201.20.20', 'Quartos de bovino, frescos ou refrigerados, com osso', 0),
  (3, '0203.19.00', 'Outras carnes de suíno, frescas ou refrigeradas', 0),
  (4, '0206.10.00', 'Miudezas comestíveis de bovino, frescas ou refrigeradas', 0),
  (5, '1601.00.00', 'Enchidos e produtos semelhantes, de carne', 0),
  (6, '1602.50.00', 'Preparações e conservas de carne de bovino', 5),
  (7, '0210.20.00', 'Carnes de bovino, salgadas, secas ou defumadas', 0),
  (8, '1602.49.00', 'Preparações e conservas de carne de suíno', 0);

INSERT INTO kovra_ven.linha (sequencial_linha, codigo_linha, descricao, sigla)
VALUES (1, 1, 'Bovinos In Natura', 'BOV'),
       (2, 2, 'Suínos In Natura', 'SUI'),
       (3, 3, 'Miúdos', 'MIU'),
       (4, 4, 'Embutidos', 'EMB'),
       (5, 5, 'Industrializados', 'IND'),
       (6, 6, 'Cortes Especiais', 'ESP'),
       (7, 7, 'Charque e Salgados', 'CHA');

-- Products: code, description, line, unit, kg per box (KG) or per unit,
-- base price per kg or unit, fiscal class, how often it sells.
CREATE UNLOGGED TABLE kovra_demo.produto (seq, codigo, descricao, linha, unidade, peso, preco, cf, popularidade) WITH (autovacuum_enabled = false) AS
SELECT row_number() OVER (ORDER BY v.codigo), v.* FROM (VALUES
  (1001, 'Traseiro Bovino Especial (Pistola)',      1, 'KG', 95.0, 22.90, 2, 6),
  (1002, 'Dianteiro Bovino com Osso',               1, 'KG', 80.0, 15.80, 2, 5),
  (1003, 'Ponta de Agulha Bovina',                  1, 'KG', 25.0, 17.50, 2, 3),
  (1004, 'Contrafilé Bovino Resfriado',             1, 'KG', 22.0, 42.90, 1, 8),
  (1005, 'Alcatra Completa Bovina',                 1, 'KG', 22.0, 38.50, 1, 7),
  (1006, 'Patinho Bovino',                          1, 'KG', 24.0, 33.40, 1, 7),
  (1007, 'Coxão Mole Bovino',                       1, 'KG', 24.0, 34.20, 1, 7),
  (1008, 'Coxão Duro Bovino',                       1, 'KG', 24.0, 31.10, 1, 5),
  (1009, 'Acém Bovino',                             1, 'KG', 25.0, 24.80, 1, 6),
  (1010, 'Paleta Bovina',                           1, 'KG', 25.0, 26.30, 1, 5),
  (1011, 'Costela Bovina em Tiras',                 1, 'KG', 25.0, 21.50, 1, 7),
  (1012, 'Fraldinha Bovina',                        1, 'KG', 18.0, 36.70, 1, 4),
  (1013, 'Músculo Bovino',                          1, 'KG', 24.0, 23.90, 1, 5),
  (1014, 'Cupim Bovino',                            1, 'KG', 20.0, 32.80, 1, 3),
  (1015, 'Lagarto Bovino',                          1, 'KG', 22.0, 33.90, 1, 4),
  (1016, 'Filé Mignon Bovino',                      1, 'KG', 18.0, 64.90, 1, 3),
  (1017, 'Carne Moída Bovina Congelada 1 kg',       1, 'UN',  1.0, 26.50, 1, 4),
  (2001, 'Carcaça Suína Resfriada',                 2, 'KG', 90.0, 11.40, 3, 5),
  (2002, 'Pernil Suíno com Osso',                   2, 'KG', 24.0, 13.90, 3, 6),
  (2003, 'Lombo Suíno',                             2, 'KG', 20.0, 19.80, 3, 5),
  (2004, 'Carré Suíno',                             2, 'KG', 20.0, 16.50, 3, 4),
  (2005, 'Costela Suína',                           2, 'KG', 20.0, 21.40, 3, 5),
  (2006, 'Paleta Suína',                            2, 'KG', 24.0, 12.90, 3, 4),
  (2007, 'Barriga Suína',                           2, 'KG', 20.0, 17.60, 3, 3),
  (2008, 'Bisteca Suína',                           2, 'KG', 18.0, 17.20, 3, 4),
  (2009, 'Copa Lombo Suína',                        2, 'KG', 18.0, 18.90, 3, 3),
  (2010, 'Panceta Suína Temperada 1 kg',            2, 'UN',  1.0, 24.90, 8, 2),
  (3001, 'Fígado Bovino',                           3, 'KG', 20.0, 10.90, 4, 5),
  (3002, 'Coração Bovino',                          3, 'KG', 20.0,  9.80, 4, 3),
  (3003, 'Língua Bovina',                           3, 'KG', 18.0, 24.50, 4, 3),
  (3004, 'Rabo Bovino',                             3, 'KG', 18.0, 22.90, 4, 3),
  (3005, 'Bucho Bovino Cozido',                     3, 'KG', 20.0, 12.40, 4, 3),
  (3006, 'Mocotó Bovino',                           3, 'KG', 20.0,  8.60, 4, 2),
  (3007, 'Rim Bovino',                              3, 'KG', 20.0,  7.90, 4, 1),
  (3008, 'Dobradinha Bovina',                       3, 'KG', 20.0, 13.20, 4, 2),
  (4001, 'Linguiça Toscana Resfriada',              4, 'KG', 10.0, 15.90, 5, 7),
  (4002, 'Linguiça Calabresa Defumada',             4, 'KG', 10.0, 22.40, 5, 6),
  (4003, 'Linguiça Mista Suína e Bovina',           4, 'KG', 10.0, 16.80, 5, 3),
  (4004, 'Salsicha Hot Dog Granel',                 4, 'KG', 12.0, 10.90, 5, 5),
  (4005, 'Mortadela Bologna Peça',                  4, 'KG', 15.0, 13.40, 5, 4),
  (4006, 'Salame Italiano',                         4, 'KG',  6.0, 54.90, 5, 2),
  (4007, 'Presunto Cozido sem Capa',                4, 'KG', 14.0, 27.80, 8, 4),
  (4008, 'Apresuntado Peça',                        4, 'KG', 14.0, 18.60, 8, 3),
  (4009, 'Salsicha Hot Dog Pacote 3 kg',            4, 'PC',  3.0, 32.90, 5, 3),
  (4010, 'Linguiça Toscana Bandeja 700 g',          4, 'UN',  0.7, 13.90, 5, 4),
  (5001, 'Hambúrguer Bovino Caixa 36 un 56 g',      5, 'CX',  2.016, 48.90, 6, 4),
  (5002, 'Almôndega Bovina Congelada 500 g',        5, 'UN',  0.5, 14.90, 6, 3),
  (5003, 'Carne Bovina Cozida em Cubos 2,5 kg',     5, 'UN',  2.5, 78.50, 6, 2),
  (5004, 'Kibe Bovino Congelado 1 kg',              5, 'UN',  1.0, 19.90, 6, 2),
  (5005, 'Steak de Carne Bovina Caixa 10 un',       5, 'CX',  1.0, 29.90, 6, 2),
  (6001, 'Picanha Bovina Maturada',                 6, 'KG', 15.0, 74.90, 1, 4),
  (6002, 'Ancho Bovino Maturado',                   6, 'KG', 15.0, 69.50, 1, 2),
  (6003, 'Chorizo Bovino Maturado',                 6, 'KG', 15.0, 66.80, 1, 2),
  (6004, 'Tomahawk Bovino',                         6, 'KG', 18.0, 79.90, 1, 1),
  (6005, 'Maminha Bovina Maturada',                 6, 'KG', 15.0, 45.60, 1, 2),
  (6006, 'Kit Churrasco Premium 3 kg',              6, 'CX',  3.0, 189.00, 1, 1),
  (7001, 'Charque Bovino Traseiro 500 g',           7, 'UN',  0.5, 21.90, 7, 3),
  (7002, 'Charque Bovino Dianteiro 500 g',          7, 'UN',  0.5, 17.90, 7, 3),
  (7003, 'Carne de Sol Bovina',                     7, 'KG', 10.0, 39.90, 7, 2),
  (7004, 'Jerked Beef 400 g',                       7, 'UN',  0.4, 19.50, 7, 2)
) v(codigo, descricao, linha, unidade, peso, preco, cf, popularidade);

INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_unidade_medida,
                               codigo_unidade_peso, peso_liquido, peso_bruto, id_classificacao_fiscal, codigo_material, ativo)
SELECT seq, codigo, descricao, linha, unidade, 'KG', peso, round(peso * 1.04, 3), cf, 900000 + codigo, 1
  FROM kovra_demo.produto;

INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, ativa, permissao_empresa)
VALUES (1, 'Venda Mercado Interno', 'V', 1, 0),
       (2, 'Venda Redes de Supermercados', 'V', 1, 0),
       (3, 'Venda Food Service', 'V', 1, 0),
       (4, 'Transferência entre Filiais', 'R', 1, 0),
       (5, 'Remessa para Depósito Fechado', 'R', 1, 0),
       (6, 'Bonificação', 'B', 1, 0),
       (7, 'Venda Mercado Interno (descontinuada)', 'V', 0, 0);

INSERT INTO kovra_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, prazo_medio)
VALUES (1, 1, 'À Vista', 0),
       (2, 7, '07 DDL', 7),
       (3, 14, '14 DDL', 14),
       (4, 21, '21 DDL', 21),
       (5, 28, '28 DDL', 28),
       (6, 3060, '30/60 DDL', 45),
       (7, 306090, '30/60/90 DDL', 60),
       (8, 1428, '14/28 DDL', 21);

-- Regions, groups, teams --------------------------------------------------------

INSERT INTO kovra_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao)
VALUES (1, 'Sudeste'), (2, 'Sul'), (3, 'Centro-Oeste'), (4, 'Norte e Nordeste'), (5, 'Grandes Redes');

-- Region, name, group, states, weight among clients, main company, price factor.
CREATE UNLOGGED TABLE kovra_demo.regiao (seq, nome, grupo, ufs, peso, empresa, fator) WITH (autovacuum_enabled = false) AS VALUES
  (1,  'São Paulo - Capital e Grande SP',  1, ARRAY['SP'],                14, 1, 1.03),
  (2,  'São Paulo - Interior',             1, ARRAY['SP'],                12, 1, 1.02),
  (3,  'Rio de Janeiro e Espírito Santo',  1, ARRAY['RJ','ES'],            9, 1, 1.04),
  (4,  'Minas Gerais',                     1, ARRAY['MG'],                 9, 1, 1.01),
  (5,  'Paraná',                           2, ARRAY['PR'],                 7, 3, 1.00),
  (6,  'Santa Catarina',                   2, ARRAY['SC'],                 5, 3, 1.00),
  (7,  'Rio Grande do Sul',                2, ARRAY['RS'],                 7, 3, 0.99),
  (8,  'Goiás e Distrito Federal',         3, ARRAY['GO','DF'],            9, 1, 0.97),
  (9,  'Mato Grosso e Mato Grosso do Sul', 3, ARRAY['MT','MS'],            6, 2, 0.96),
  (10, 'Bahia e Sergipe',                  4, ARRAY['BA','SE'],            5, 2, 1.05),
  (11, 'Pernambuco e Nordeste',            4, ARRAY['PE','PB','RN','CE','AL'], 5, 1, 1.06),
  (12, 'Norte',                            4, ARRAY['PA','AM','TO','RO'],  3, 2, 1.07),
  (13, 'Transferências entre Filiais',     NULL::int, ARRAY['GO','MT','SP'], 0, 1, 0.85);

INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome, id_grupo_regiao_venda)
SELECT seq, nome, grupo FROM kovra_demo.regiao;

-- 100 slots spread over the regions by weight, for weighted choices.
CREATE UNLOGGED TABLE kovra_demo.regiao_slot WITH (autovacuum_enabled = false) AS
WITH c AS (SELECT seq, sum(peso) OVER (ORDER BY seq) - peso AS lo, sum(peso) OVER (ORDER BY seq) AS hi,
                  sum(peso) OVER () AS tot
             FROM kovra_demo.regiao WHERE peso > 0)
SELECT s.slot, c.seq AS regiao
  FROM generate_series(0, 99) s(slot)
  JOIN c ON (s.slot + 0.5) / 100.0 * c.tot >= c.lo AND (s.slot + 0.5) / 100.0 * c.tot < c.hi;
ANALYZE kovra_demo.regiao_slot;

INSERT INTO kovra_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao, id_grupo_regiao_venda)
VALUES (1, 10, 'Equipe Varejo São Paulo', 1),
       (2, 20, 'Equipe Food Service', NULL),
       (3, 30, 'Key Accounts - Grandes Redes', 5),
       (4, 40, 'Equipe Sul', 2);

INSERT INTO kovra_fin.tipo_comissao (id_tipo_comissao, descricao, composicao)
VALUES (1, 'Comissão sobre o Valor de Venda', 'V'),
       (2, 'Comissão sobre o Preço de Tabela', 'T'),
       (3, 'Comissão Líquida (acordo comercial incluso)', 'O');

-- Agents -----------------------------------------------------------------------------

CREATE UNLOGGED TABLE kovra_demo.nome (lista, pos, nome) WITH (autovacuum_enabled = false) AS
SELECT 'P', o, n FROM unnest(ARRAY['Carlos','Marcos','Ana','Paulo','Fernanda','José','Luciana','Ricardo','Patrícia',
  'João','Roberto','Juliana','Eduardo','Márcia','Sérgio','Cláudia','Rafael','Adriana','Antônio','Beatriz','Gustavo',
  'Renata','Fábio','Sandra','Rodrigo','Vanessa','Luiz','Cristina','André','Simone']) WITH ORDINALITY u(n, o)
UNION ALL
SELECT 'S', o, n FROM unnest(ARRAY['Almeida','Barbosa','Carvalho','Dias','Ferreira','Gomes','Lima','Martins',
  'Nogueira','Oliveira','Pereira','Ribeiro','Santos','Teixeira','Vieira','Moura','Rocha','Cardoso','Azevedo','Campos',
  'Freitas','Mendes','Pires','Queiroz','Sampaio','Toledo','Xavier','Borges','Coelho','Duarte']) WITH ORDINALITY u(n, o)
UNION ALL
SELECT 'L', o, n FROM unnest(ARRAY['São José','Santa Rita','Boi de Ouro','Brasa Viva','Bom Gosto','Aparecida',
  'Vitória','Progresso','Esperança','Central','do Povo','Irmãos Costa','Alvorada','Horizonte','Rio Claro','Pantanal',
  'Cerrado','Ouro Verde','Ponte Nova','Primor','Sabor da Terra','Paraíso','Triângulo','Monte Alegre','Santa Clara',
  'Bom Jesus','Planalto','Fronteira','Estrela','Recanto','Jardim','Boa Vista','Mirante','Tropical','Colonial',
  'Gaúcho','Mineiro','Nordestino','Sertanejo','Imperial','Real','Dois Irmãos','Três Marias','Pioneiro','Aurora',
  'Bela Vista','Primavera','Campo Belo','Ipê','Araucária']) WITH ORDINALITY u(n, o)
UNION ALL
SELECT 'R', o, n FROM unnest(ARRAY['Estrela do Cerrado','Passo Certo','Santa Marta','Boa Compra','Portal do Sol',
  'Vale Verde','União Paulista','Nova Aliança','Serra Dourada','Brasil Central','Bela Vista','São Cristóvão',
  'Ipê Amarelo','Campo Belo','Pioneiro','Aurora','Dom Pedro','Família','Bom Dia','Sete Lagoas']) WITH ORDINALITY u(n, o);
ANALYZE kovra_demo.nome;

CREATE FUNCTION kovra_demo.nome(lista text, k bigint) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT n.nome FROM kovra_demo.nome n
   WHERE n.lista = $1 AND n.pos = 1 + $2 % (SELECT count(*) FROM kovra_demo.nome m WHERE m.lista = $1)
$$;

-- Agents 1..n serve a home region (every region has at least one); one in
-- eight handles the supermarket networks. Agent 0 is the head office's own
-- sales desk, agent n + 1 books the transfers between the group's companies.
CREATE UNLOGGED TABLE kovra_demo.agente WITH (autovacuum_enabled = false) AS
SELECT i,
       5000 + i AS codigo,
       CASE WHEN i <= 12 THEN i ELSE (SELECT s.regiao FROM kovra_demo.regiao_slot s
                                       WHERE s.slot = floor(kovra_demo.r(i, 1) * 100)::int) END AS regiao,
       (i % 8 = 0) AS key_account,
       kovra_demo.r(i, 2) < 0.2 AS pessoa_fisica,
       CASE WHEN kovra_demo.r(i, 3) < 0.85 THEN 1 ELSE 0 END AS faturar,
       CASE WHEN kovra_demo.r(i, 4) < 0.7 THEN 1 WHEN kovra_demo.r(i, 4) < 0.9 THEN 2 ELSE 3 END AS tipo_comissao,
       kovra_demo.nome('P', i * 7) AS prenome,
       kovra_demo.nome('S', i * 11) AS sobrenome,
       kovra_demo.nome('S', i * 13 + 5) AS sobrenome2
  FROM kovra_demo.cfg, generate_series(1, n_agentes) i;

ALTER TABLE kovra_demo.agente ADD COLUMN equipe int;
UPDATE kovra_demo.agente
   SET equipe = CASE WHEN key_account THEN 3
                     WHEN i % 10 = 3 THEN 2
                     WHEN regiao IN (1, 2) THEN 1
                     WHEN regiao IN (5, 6, 7) THEN 4 END;

INSERT INTO kovra_demo.agente (i, codigo, regiao, key_account, pessoa_fisica, faturar, tipo_comissao, prenome, sobrenome, sobrenome2)
SELECT 0, 5000, 8, false, false, 1, 1, NULL, NULL, NULL
UNION ALL
SELECT n_agentes + 1, 5900, 13, false, false, 0, NULL, NULL, NULL, NULL FROM kovra_demo.cfg;

INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, tipo_pessoa, cep, uf, ativa, ignorar_consulta_sefaz)
SELECT a.codigo, a.codigo,
       CASE WHEN a.codigo = 5000 THEN 'Vendas Diretas - Escritório Matriz'
            WHEN a.regiao = 13 THEN 'Transferências Internas do Grupo'
            WHEN a.pessoa_fisica THEN a.prenome || ' ' || a.sobrenome || ' ' || a.sobrenome2
            ELSE a.sobrenome || ' & ' || a.sobrenome2 || ' Representações Comerciais Ltda' END,
       CASE WHEN a.codigo = 5000 THEN 'Vendas Diretas'
            WHEN a.regiao = 13 THEN 'Transferências'
            ELSE a.prenome || ' ' || a.sobrenome END,
       CASE WHEN a.codigo = 5000 THEN kovra_demo.cnpj(48213577, 1)
            WHEN a.regiao = 13 THEN kovra_demo.cnpj(48213577, 1)
            WHEN a.pessoa_fisica THEN kovra_demo.cpf(300000000 + a.i * 7919)
            ELSE kovra_demo.cnpj(20000000 + a.i * 104729, 1) END,
       CASE WHEN a.pessoa_fisica THEN 'F' ELSE 'J' END,
       lpad((10000 + floor(kovra_demo.r(a.i, 5) * 89999)::int)::text, 5, '0') || '-' || lpad(floor(kovra_demo.r(a.i, 6) * 999)::int::text, 3, '0'),
       (SELECT r.ufs[1] FROM kovra_demo.regiao r WHERE r.seq = a.regiao),
       1, CASE WHEN a.regiao = 13 THEN 1 ELSE 0 END
  FROM kovra_demo.agente a;

INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, cgc_cpf,
                                     id_tipo_comissao, faturar, ativo)
SELECT e.codigo_entidade, e.id_entidade, e.nome, e.fantasia, e.cpf_cnpj, a.tipo_comissao, a.faturar, 1
  FROM kovra_demo.agente a JOIN kovra_ven.entidade e ON e.id_entidade = a.codigo;

INSERT INTO kovra_ven.equipe_venda_membro (id_equipe_venda, codigo_representante)
SELECT equipe, codigo FROM kovra_demo.agente WHERE equipe IS NOT NULL;

-- Clients ----------------------------------------------------------------------------
-- tipo: T a company of the group (transfers), R a store of a network,
-- S supermarket, A butcher, F food service, D distributor, P butcher run by a
-- person.

CREATE UNLOGGED TABLE kovra_demo.cliente (
  ordem bigint, tipo char(1), rede int, loja int, regiao int, uf text, agente int, agente2 int,
  desconto numeric, condicao int, razao text, fantasia text, cgc text, cgc_matriz text
) WITH (autovacuum_enabled = false);

INSERT INTO kovra_demo.cliente (ordem, tipo, rede, loja, regiao, uf, razao, fantasia, cgc, cgc_matriz, condicao)
SELECT e.codigo_empresa, 'T', NULL, NULL, 13, e.uf, e.razao_social, e.nome_fantasia, e.cnpj,
       CASE e.codigo_empresa WHEN 2 THEN (SELECT cnpj FROM kovra_fis.empresa WHERE codigo_empresa = 1) ELSE e.cnpj END,
       5
  FROM kovra_fis.empresa e;

-- Networks: a head office (store 1, branch 0001) and its branches share the
-- CNPJ root; every store is a client of its own.
INSERT INTO kovra_demo.cliente (ordem, tipo, rede, loja, regiao, uf, desconto, condicao, razao, fantasia, cgc, cgc_matriz)
WITH rede AS (
  SELECT k,
         (SELECT s.regiao FROM kovra_demo.regiao_slot s WHERE s.slot = floor(kovra_demo.r(k, 11) * 100)::int) AS regiao,
         2 + floor(kovra_demo.r(k, 12) * CASE WHEN c.tamanho = 'large' THEN 14 ELSE 5 END)::int AS lojas,
         (ARRAY[3.0, 4.0, 4.5, 5.0])[1 + k % 4] AS desconto,
         (ARRAY['Supermercados', 'Rede', 'Mercados', 'Hiper'])[1 + k % 4] || ' '
           || kovra_demo.nome('R', k - 1) || CASE WHEN k > 20 THEN ' ' || (ARRAY['Norte','Sul','Leste','Oeste'])[1 + (k / 20) % 4] ELSE '' END AS nome,
         30000000 + k * 3571 AS raiz
    FROM kovra_demo.cfg c, generate_series(1, c.n_redes) k)
SELECT 1000 + rede.k * 100 + j, 'R', rede.k, j, rede.regiao,
       (SELECT r.ufs[1 + floor(kovra_demo.r(rede.k * 100 + j, 13) * cardinality(r.ufs))::int]
          FROM kovra_demo.regiao r WHERE r.seq = rede.regiao),
       rede.desconto, 5,
       rede.nome || ' Ltda',
       rede.nome || CASE WHEN j = 1 THEN ' - Matriz' ELSE ' - Loja ' || lpad(j::text, 2, '0') END,
       kovra_demo.cnpj(rede.raiz, j),
       kovra_demo.cnpj(rede.raiz, 1)
  FROM rede, generate_series(1, rede.lojas) j;

INSERT INTO kovra_demo.cliente (ordem, tipo, regiao, uf, condicao, razao, fantasia, cgc, cgc_matriz)
WITH n AS (SELECT c.n_clientes - (SELECT count(*) FROM kovra_demo.cliente) AS restantes FROM kovra_demo.cfg c),
ind AS (
  SELECT i,
         CASE WHEN kovra_demo.r(i, 21) < 0.30 THEN 'S' WHEN kovra_demo.r(i, 21) < 0.62 THEN 'A'
              WHEN kovra_demo.r(i, 21) < 0.84 THEN 'F' WHEN kovra_demo.r(i, 21) < 0.95 THEN 'D' ELSE 'P' END AS tipo,
         (SELECT s.regiao FROM kovra_demo.regiao_slot s WHERE s.slot = floor(kovra_demo.r(i, 22) * 100)::int) AS regiao,
         kovra_demo.nome('L', i * 17 + floor(kovra_demo.r(i, 23) * 50)::int) AS nome
    FROM n, generate_series(1, n.restantes) i)
SELECT 100000 + i, tipo, regiao,
       (SELECT r.ufs[1 + floor(kovra_demo.r(i, 24) * cardinality(r.ufs))::int] FROM kovra_demo.regiao r WHERE r.seq = ind.regiao),
       CASE tipo WHEN 'D' THEN 7 WHEN 'S' THEN 6 WHEN 'F' THEN 4 WHEN 'P' THEN 1
                 ELSE (ARRAY[2, 3, 8])[1 + floor(kovra_demo.r(i, 25) * 3)::int] END,
       CASE tipo WHEN 'S' THEN 'Supermercado ' || nome || ' Ltda'
                 WHEN 'A' THEN 'Casa de Carnes ' || nome || (ARRAY[' Ltda', ' ME', ' EIRELI'])[1 + i % 3]
                 WHEN 'F' THEN (ARRAY['Restaurante ', 'Churrascaria ', 'Cozinha Industrial '])[1 + i % 3] || nome || ' Ltda'
                 WHEN 'D' THEN 'Distribuidora de Carnes ' || nome || ' Ltda'
                 ELSE kovra_demo.nome('P', i * 3) || ' ' || kovra_demo.nome('S', i * 5) || ' ' || kovra_demo.nome('S', i * 7 + 3) END,
       CASE tipo WHEN 'S' THEN 'Super ' || nome WHEN 'A' THEN 'Açougue ' || nome WHEN 'F' THEN nome
                 WHEN 'D' THEN 'Distribuidora ' || nome ELSE 'Açougue do ' || kovra_demo.nome('P', i * 3) END,
       CASE tipo WHEN 'P' THEN kovra_demo.cpf(100000000 + i * 104723) ELSE kovra_demo.cnpj(60000000 + i * 7193, 1) END,
       NULL
  FROM ind;

-- A client's agents: one serving its region (the networks' key-account agent
-- for a store), sometimes a second one.
WITH ka AS (SELECT codigo, row_number() OVER (ORDER BY i) - 1 AS pos, count(*) OVER () AS n
              FROM kovra_demo.agente WHERE key_account),
reg AS (SELECT regiao, codigo, row_number() OVER (PARTITION BY regiao ORDER BY i) - 1 AS pos,
               count(*) OVER (PARTITION BY regiao) AS n
          FROM kovra_demo.agente WHERE i > 0 AND regiao <> 13 AND NOT key_account)
UPDATE kovra_demo.cliente c
   SET agente = CASE WHEN c.tipo = 'T' THEN 5900
                     WHEN c.tipo = 'R' THEN (SELECT ka.codigo FROM ka WHERE ka.pos = c.rede % ka.n)
                     ELSE coalesce((SELECT reg.codigo FROM reg WHERE reg.regiao = c.regiao
                                      AND reg.pos = floor(kovra_demo.r(c.ordem, 31) * reg.n)::int), 5000) END,
       agente2 = CASE WHEN c.tipo NOT IN ('T', 'R') AND kovra_demo.r(c.ordem, 32) < 0.1
                      THEN CASE WHEN c.regiao = 8 THEN 5000
                                ELSE (SELECT reg.codigo FROM reg WHERE reg.regiao = c.regiao
                                        AND reg.pos = floor(kovra_demo.r(c.ordem, 33) * reg.n)::int) END END;
UPDATE kovra_demo.cliente SET agente2 = NULL WHERE agente2 = agente;

ALTER TABLE kovra_demo.cliente ADD COLUMN codigo int, ADD COLUMN rank int;
UPDATE kovra_demo.cliente c
   SET codigo = 10000 + o.n
  FROM (SELECT ordem, row_number() OVER (ORDER BY ordem) AS n FROM kovra_demo.cliente) o
 WHERE o.ordem = c.ordem;
-- Order volume follows a shuffled rank: a few clients buy a lot.
UPDATE kovra_demo.cliente c
   SET rank = o.n
  FROM (SELECT codigo, row_number() OVER (ORDER BY kovra_demo.r(codigo, 34)) AS n
          FROM kovra_demo.cliente WHERE tipo <> 'T') o
 WHERE o.codigo = c.codigo;
CREATE INDEX ON kovra_demo.cliente (rank);
CREATE INDEX ON kovra_demo.cliente (codigo);
ANALYZE kovra_demo.cliente;

INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, tipo_pessoa, cep, uf, ativa, ignorar_consulta_sefaz)
SELECT codigo, codigo, razao, fantasia, cgc, CASE WHEN tipo = 'P' THEN 'F' ELSE 'J' END,
       lpad((1000 + floor(kovra_demo.r(codigo, 35) * 98999)::int)::text, 5, '0') || '-' || lpad(floor(kovra_demo.r(codigo, 36) * 999)::int::text, 3, '0'),
       uf, 1, CASE WHEN tipo = 'T' THEN 1 ELSE 0 END
  FROM kovra_demo.cliente;

INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cgc_matriz, tipo_pessoa, uf)
SELECT codigo, codigo, razao, fantasia, cgc, cgc_matriz, CASE WHEN tipo = 'P' THEN 'F' ELSE 'J' END, uf
  FROM kovra_demo.cliente;

INSERT INTO kovra_fin.cliente_representante (codigo_cliente, codigo_representante)
SELECT codigo, agente FROM kovra_demo.cliente
UNION
SELECT codigo, agente2 FROM kovra_demo.cliente WHERE agente2 IS NOT NULL;

-- An agent serves the regions of its clients.
INSERT INTO kovra_fin.regiao_representante (sequencial_regiao_venda, codigo_representante)
SELECT regiao, codigo FROM kovra_demo.agente WHERE i > 0
UNION
SELECT c.regiao, cr.codigo_representante
  FROM kovra_demo.cliente c JOIN kovra_fin.cliente_representante cr ON cr.codigo_cliente = c.codigo;

-- Users ------------------------------------------------------------------------------

INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa, visualizar_regioes, visualizar_pedidos,
                                  visualiza_pedidos_usuario, alterar_pedidos, altera_pedido_aprovado, cancelar_pedido,
                                  permite_liberar_preco_venda, permite_cliente_dev_romaneio)
VALUES (1, 'GERENTE',   1, 1, 1, 0, 1, 1, 1, 1, 1),
       (2, 'VENDEDOR1', 1, 0, 0, 0, 1, 0, 0, 0, 0),
       (3, 'VENDEDOR2', 3, 0, 1, 0, 1, 0, 0, 0, 0),
       (4, 'KOVRA',     1, 1, 1, 0, 1, 1, 1, 1, 1);

INSERT INTO kovra.usuario_direito (username, no_insert, no_update, no_delete)
VALUES ('GERENTE', 0, 0, 0), ('VENDEDOR1', 0, 0, 1), ('KOVRA', 0, 0, 0);

INSERT INTO kovra.usuario_empresa (username, codigo_empresa)
VALUES ('GERENTE', 1), ('GERENTE', 2), ('GERENTE', 3), ('GERENTE', 4),
       ('KOVRA', 1), ('KOVRA', 2), ('KOVRA', 3), ('KOVRA', 4),
       ('VENDEDOR1', 1), ('VENDEDOR1', 2), ('VENDEDOR1', 4),
       ('VENDEDOR2', 1), ('VENDEDOR2', 3);

INSERT INTO kovra_fin.regiao_usuario (usuario, sequencial_regiao_venda)
VALUES ('VENDEDOR1', 1), ('VENDEDOR1', 2), ('VENDEDOR1', 3), ('VENDEDOR1', 4), ('VENDEDOR1', 8),
       ('VENDEDOR2', 5), ('VENDEDOR2', 6), ('VENDEDOR2', 7);

-- The manager and the administrator see every order of their teams; a
-- salesman sees the team orders he typed.
INSERT INTO kovra_ven.equipe_venda_usuario (id_equipe_venda, username, visualiza_pedido_equipe)
VALUES (1, 'GERENTE', 1), (2, 'GERENTE', 1), (3, 'GERENTE', 1), (4, 'GERENTE', 1),
       (1, 'VENDEDOR1', 0), (3, 'VENDEDOR1', 0),
       (4, 'VENDEDOR2', 0),
       (1, 'KOVRA', 1), (2, 'KOVRA', 1), (3, 'KOVRA', 1), (4, 'KOVRA', 1);

-- Products each company sells, as 1000 slots weighted by popularity and by the
-- company's lines (the pork plant sells pork and sausages, the distribution
-- centre processed goods).
CREATE UNLOGGED TABLE kovra_demo.afinidade (empresa, linha, peso) WITH (autovacuum_enabled = false) AS VALUES
  (1, 1, 10.0), (1, 2, 0.5), (1, 3, 4.0), (1, 4, 1.0), (1, 5, 1.0), (1, 6, 3.0), (1, 7, 2.0),
  (2, 1, 10.0), (2, 3, 5.0), (2, 6, 2.0), (2, 7, 2.0),
  (3, 1, 1.0), (3, 2, 10.0), (3, 3, 0.5), (3, 4, 6.0),
  (4, 1, 2.0), (4, 2, 2.0), (4, 3, 1.0), (4, 4, 8.0), (4, 5, 6.0), (4, 6, 3.0), (4, 7, 4.0);

CREATE UNLOGGED TABLE kovra_demo.produto_slot WITH (autovacuum_enabled = false) AS
WITH w AS (SELECT a.empresa, p.seq, p.popularidade * a.peso AS w
             FROM kovra_demo.afinidade a JOIN kovra_demo.produto p ON p.linha = a.linha),
c AS (SELECT empresa, seq, sum(w) OVER (PARTITION BY empresa ORDER BY seq) - w AS lo,
             sum(w) OVER (PARTITION BY empresa ORDER BY seq) AS hi, sum(w) OVER (PARTITION BY empresa) AS tot
        FROM w)
SELECT c.empresa, s.slot, c.seq AS produto
  FROM generate_series(0, 999) s(slot)
  JOIN c ON (s.slot + 0.5) / 1000.0 * c.tot >= c.lo AND (s.slot + 0.5) / 1000.0 * c.tot < c.hi;
CREATE UNIQUE INDEX ON kovra_demo.produto_slot (empresa, slot);
ANALYZE kovra_demo.produto_slot, kovra_demo.produto, kovra_demo.regiao, kovra_demo.agente;

-- Order screens ----------------------------------------------------------------------
-- What the order list and the order detail read beside the orders: the
-- screens' parameters, states, sales sectors, client situations, addresses
-- and credit, charge species with the agents' minimum order values, currency
-- indexes, price tables with every product's price, the categories' rules,
-- materials, warehouses, stock and the day's sales allocation.

UPDATE kovra.config_kovra
   SET gerar_romaneio_pedido = 1, forma_faturamento = 'N', versao_estoque_comercial = 1, utiliza_comissao_pedido = 0;

UPDATE kovra_ven.parametros
   SET filtro_digitacao_pedido = CASE codigo_empresa WHEN 4 THEN 'E' ELSE 'R' END,
       filtro_categoria_pedido = 0,
       tipo_nome_cliente = CASE WHEN codigo_empresa IN (1, 2) THEN 'R' ELSE 'F' END,
       frete_padrao = 0, corte_automatico_pedido = 0, bloqueia_forma_expedicao = 0, modelo_impressao_pedido = 'A',
       utiliza_ordem_carregamento = CASE codigo_empresa WHEN 1 THEN 1 ELSE 0 END, utiliza_limite_credito_rpl = 0,
       utiliza_frete_pedido = 1, dias_maximo_entrega = 30, tipo_dias_maximo_entrega = 'C', tabela_preco_descentralizada = 1,
       almoxarifado_padrao = codigo_empresa, ativar_controle_anali_credito = 1;
-- The head office also produces to order.
INSERT INTO kovra_pcp.parametros (codigo_empresa, utiliza_producao_encomenda)
SELECT codigo_empresa, CASE codigo_empresa WHEN 1 THEN 1 ELSE 0 END FROM kovra_fis.empresa;

-- States with their capital (the city of the entities of the demo) and fiscal region.
CREATE UNLOGGED TABLE kovra_demo.uf (uf, descricao, capital, regiao_uf) WITH (autovacuum_enabled = false) AS VALUES
  ('AC', 'Acre', 'Rio Branco', 1), ('AL', 'Alagoas', 'Maceió', 2), ('AM', 'Amazonas', 'Manaus', 1),
  ('AP', 'Amapá', 'Macapá', 1), ('BA', 'Bahia', 'Salvador', 2), ('CE', 'Ceará', 'Fortaleza', 2),
  ('DF', 'Distrito Federal', 'Brasília', 5), ('ES', 'Espírito Santo', 'Vitória', 3), ('GO', 'Goiás', 'Goiânia', 5),
  ('MA', 'Maranhão', 'São Luís', 2), ('MG', 'Minas Gerais', 'Belo Horizonte', 3), ('MS', 'Mato Grosso do Sul', 'Campo Grande', 5),
  ('MT', 'Mato Grosso', 'Cuiabá', 5), ('PA', 'Pará', 'Belém', 1), ('PB', 'Paraíba', 'João Pessoa', 2),
  ('PE', 'Pernambuco', 'Recife', 2), ('PI', 'Piauí', 'Teresina', 2), ('PR', 'Paraná', 'Curitiba', 4),
  ('RJ', 'Rio de Janeiro', 'Rio de Janeiro', 3), ('RN', 'Rio Grande do Norte', 'Natal', 2), ('RO', 'Rondônia', 'Porto Velho', 1),
  ('RR', 'Roraima', 'Boa Vista', 1), ('RS', 'Rio Grande do Sul', 'Porto Alegre', 4), ('SC', 'Santa Catarina', 'Florianópolis', 4),
  ('SE', 'Sergipe', 'Aracaju', 2), ('SP', 'São Paulo', 'São Paulo', 3), ('TO', 'Tocantins', 'Palmas', 1);
ANALYZE kovra_demo.uf;
INSERT INTO kovra_mat.estado (uf, descricao, codigo_regiao_uf) SELECT uf, descricao, regiao_uf FROM kovra_demo.uf;
UPDATE kovra_ven.entidade e SET cidade = u.capital FROM kovra_demo.uf u WHERE u.uf = e.uf;

INSERT INTO kovra_fin.setor_venda (sequencial_setor_venda, descricao)
VALUES (1, 'Sudeste'), (2, 'Sul'), (3, 'Centro-Oeste'), (4, 'Norte e Nordeste'), (5, 'Transferências');
UPDATE kovra_fin.regiao_venda
   SET sequencial_setor_venda = CASE WHEN sequencial_regiao_venda <= 4 THEN 1 WHEN sequencial_regiao_venda <= 7 THEN 2
                                     WHEN sequencial_regiao_venda <= 9 THEN 3 WHEN sequencial_regiao_venda <= 12 THEN 4
                                     ELSE 5 END;

-- Clients: situation, address and credit. Stores of a network have no
-- per-order limit of their own; the head office's applies. Persons buying
-- for a butcher have a limit per day.
INSERT INTO kovra_fin.situacao_cliente (sequencial_situacao_cliente, descricao)
VALUES (1, 'Ativo'), (2, 'Ativo - Atenção Financeira'), (3, 'Bloqueado');
INSERT INTO kovra_fin.condicao_situacao (sequencial_situacao_cliente, sequencial_condicao_pagamento)
SELECT s.sequencial_situacao_cliente, c.sequencial_condicao_pagamento
  FROM kovra_fin.situacao_cliente s CROSS JOIN kovra_ven.condicao_pagamento c
 WHERE s.sequencial_situacao_cliente < 3 OR c.prazo_medio = 0;

UPDATE kovra_fin.cliente c
   SET sequencial_situacao_cliente = CASE WHEN d.tipo = 'T' OR kovra_demo.r(d.codigo, 401) < 0.9 THEN 1
                                          WHEN kovra_demo.r(d.codigo, 401) < 0.97 THEN 2 ELSE 3 END,
       endereco = (ARRAY['Rua ', 'Avenida ', 'Rodovia ', 'Travessa '])[1 + floor(kovra_demo.r(d.codigo, 402) * 4)::int]
                  || kovra_demo.nome('L', d.codigo * 13),
       numero = (1 + floor(kovra_demo.r(d.codigo, 403) * 2500)::int)::text,
       bairro = (ARRAY['Centro', 'Setor Industrial', 'Jardim América', 'Vila Nova', 'Distrito Industrial', 'Bela Vista'])
                  [1 + floor(kovra_demo.r(d.codigo, 404) * 6)::int],
       limite_credito = CASE d.tipo WHEN 'T' THEN 5000000 WHEN 'R' THEN 40000 WHEN 'S' THEN 25000 WHEN 'D' THEN 80000
                                    WHEN 'F' THEN 15000 WHEN 'A' THEN 8000 ELSE 3000 END
                        * (1 + floor(kovra_demo.r(d.codigo, 405) * 4)::int),
       limite_pedido = CASE WHEN d.tipo = 'R' AND d.loja = 1 THEN 20000 WHEN d.tipo = 'P' THEN 1500 ELSE 0 END,
       tipo_limite_pedido = CASE d.tipo WHEN 'P' THEN 'D' ELSE 'P' END,
       bloqueio_limite = CASE d.tipo WHEN 'T' THEN 0 ELSE 1 END,
       forma_analise_credito = 1,
       ignorar_limite_credito_matriz = 0
  FROM kovra_demo.cliente d
 WHERE d.codigo = c.codigo_cliente;

-- Charge species: bank slip (instalments of at least 150.00), deposit, card,
-- in hand. The agents' minimum order values: 300.00 by slip, 200.00 by deposit.
INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, valida_minimo_parcelas, valor_minimo_parcela,
                                        tipo_integracao_api)
VALUES (1, 'Boleto Bancário', 'BO', 1, 150.00, 0),
       (2, 'Depósito em Conta', 'DP', 0, NULL, 0),
       (3, 'Cartão de Crédito', 'CT', 0, NULL, 0),
       (4, 'Carteira', 'CA', 0, NULL, 0);
INSERT INTO kovra_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo)
SELECT r.codigo_representante, e.id_especie_cobranca,
       CASE WHEN r.codigo_representante IN (5000, 5900) THEN 0
            WHEN e.id_especie_cobranca = 1 THEN 300.00 WHEN e.id_especie_cobranca = 2 THEN 200.00 ELSE 0 END
  FROM kovra_fin.representante r CROSS JOIN kovra_fin.especie_cobranca e;
INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao)
SELECT d.codigo, e.especie, CASE WHEN e.ordem = 1 THEN 1 ELSE 0 END
  FROM kovra_demo.cliente d
  CROSS JOIN LATERAL (VALUES (1, CASE d.tipo WHEN 'T' THEN 2 WHEN 'P' THEN 4 ELSE 1 END),
                             (2, CASE WHEN d.tipo IN ('R', 'A') THEN 2 WHEN d.tipo = 'F' THEN 3 END)) e(ordem, especie)
 WHERE e.especie IS NOT NULL;

INSERT INTO kovra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar Comercial', 'US$');
INSERT INTO kovra_fin.indice_cotacao (codigo_indice, data, valor)
SELECT 2, c.hoje - k, round((5.20 + 0.30 * kovra_demo.r(k, 406))::numeric, 4)
  FROM kovra_demo.cfg c, generate_series(0, 29) k;

INSERT INTO kovra_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao)
VALUES (1, '55', 'Nota Fiscal Eletrônica'), (2, '65', 'Nota Fiscal de Consumidor Eletrônica');
UPDATE kovra_ven.categoria_pedido
   SET tolerancia = CASE operacao WHEN 'V' THEN 10 ELSE 0 END,
       bloqueio_por_limite = CASE operacao WHEN 'V' THEN 1 ELSE 0 END,
       necessita_aprovacao = CASE sequencial_categoria_pedido WHEN 2 THEN 'S' ELSE 'N' END,
       permite_distribuir_pedido = CASE sequencial_categoria_pedido WHEN 2 THEN 1 ELSE 0 END,
       gerar_nota_remessa = 0, utiliza_cota_estoque = 0, informar_qtde_aux_mov_estoque = 0,
       consulta_sit_cliente_sefaz = CASE operacao WHEN 'V' THEN 1 ELSE 0 END,
       id_modelo_documento_efd = 1;

-- Price tables: each company's sales table (numbers 100 to 400) and its
-- transfer table (910 to 940), every product at its base price (transfers at
-- 85 %), floors 7 % below and ceilings 15 % above.
INSERT INTO kovra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
                                    tipo_qtde_negociada, variacao_unidade_vendida, codigo_indice, cancelado)
SELECT e.codigo_empresa + t.deslocamento, (t.numero + e.codigo_empresa * t.passo)::text,
       t.nome || ' - ' || e.nome_fantasia, e.codigo_empresa, 'UN', 'I', 0, 1, 0
  FROM kovra_fis.empresa e
  CROSS JOIN (VALUES (0, 0, 100, 'Tabela de Vendas'), (4, 900, 10, 'Tabela de Transferência')) t(deslocamento, numero, passo, nome);
INSERT INTO kovra_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, preco, preco_minimo,
                                  preco_maximo, preco_custo, venda_liberada)
SELECT row_number() OVER (ORDER BY t.sequencial_tabela_preco, p.seq), t.sequencial_tabela_preco, p.seq, x.preco,
       round(x.preco * 0.93, 2), round(x.preco * 1.15, 2), round(x.preco * 0.7, 2), 1
  FROM kovra_ven.tabela_preco t
  CROSS JOIN kovra_demo.produto p
  CROSS JOIN LATERAL (SELECT round(p.preco * CASE WHEN t.sequencial_tabela_preco > 4 THEN 0.85 ELSE 1 END, 2) AS preco) x;
INSERT INTO kovra_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)
SELECT t.sequencial_tabela_preco, r.codigo_representante
  FROM kovra_ven.tabela_preco t CROSS JOIN kovra_fin.representante r
 WHERE (t.sequencial_tabela_preco > 4) = (r.codigo_representante = 5900);

-- Materials of the products, a cold store per company, the stock produced in
-- the last three days, and the day's allocation of each company's products to
-- the regions it serves.
INSERT INTO kovra_mat.material (codigo_material, descricao, tipo_material)
SELECT codigo_material, descricao, 'P' FROM kovra_ven.produto;
INSERT INTO kovra_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao)
SELECT codigo_empresa, codigo_empresa, 'Câmara Fria - ' || nome_fantasia FROM kovra_fis.empresa;
INSERT INTO kovra_mat.saldo_estoque (codigo_almoxarifado, codigo_material, data_producao, quantidade, peso)
SELECT v.empresa, pr.codigo_material, c.hoje - d, q.quantidade, round(q.quantidade * p.peso * 1.01, 3)
  FROM (SELECT DISTINCT empresa, produto FROM kovra_demo.produto_slot) v
  JOIN kovra_demo.produto p ON p.seq = v.produto
  JOIN kovra_ven.produto pr ON pr.sequencial_produto = p.seq
  CROSS JOIN kovra_demo.cfg c
  CROSS JOIN generate_series(1, 3) d
  CROSS JOIN LATERAL (SELECT (5 + floor(kovra_demo.r(v.empresa * 100000 + p.seq * 10 + d, 407)
                                        * CASE WHEN p.unidade = 'KG' THEN 60 ELSE 400 END))::numeric AS quantidade) q;
INSERT INTO kovra_ven.disponibilidade_venda (id_disponibilidade_venda, codigo_empresa, data)
SELECT e.codigo_empresa, e.codigo_empresa, c.hoje FROM kovra_fis.empresa e CROSS JOIN kovra_demo.cfg c;
INSERT INTO kovra_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda, sequencial_produto)
SELECT row_number() OVER (ORDER BY v.empresa, v.produto), v.empresa, v.produto
  FROM (SELECT DISTINCT empresa, produto FROM kovra_demo.produto_slot) v;
INSERT INTO kovra_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda, quantidade_inicial,
                                              quantidade_realocada, vendido)
SELECT dp.id_disponibilidade_produto, r.seq, q.inicial, 0, floor(q.inicial * kovra_demo.r(dp.id_disponibilidade_produto * 20 + r.seq, 409))
  FROM kovra_ven.disponibilidade_produto dp
  JOIN kovra_demo.regiao r ON r.empresa = dp.id_disponibilidade_venda AND r.peso > 0
  CROSS JOIN LATERAL (SELECT (10 + floor(kovra_demo.r(dp.id_disponibilidade_produto * 20 + r.seq, 408) * 90))::numeric AS inicial) q;

-- Registers the order screens stand on -----------------------------------------------
-- Cities with their IBGE codes and postcode ranges (the first five digits),
-- the entities' postcodes inside their city's range, the clients' region and
-- postcode, the payment conditions' instalments, the categories and product
-- lines each agent may sell, cancellation reasons, units, the users' rights
-- for reopening, loading lists, price releases and credit requests, and the
-- price-release authority bands.

-- City, name, state, IBGE code, postcode range, weight among its state's entities.
CREATE UNLOGGED TABLE kovra_demo.cidade (id, nome, uf, ibge, cep_de, cep_ate, peso) WITH (autovacuum_enabled = false) AS VALUES
  (1,  'São Paulo',              'SP', 3550308, 1000, 5999, 6), (2,  'Guarulhos',             'SP', 3518800, 7000, 7399, 1),
  (3,  'Campinas',               'SP', 3509502, 13000, 13139, 2), (4, 'Ribeirão Preto',       'SP', 3543402, 14000, 14114, 1),
  (5,  'Sorocaba',               'SP', 3552205, 18000, 18109, 1), (6, 'São José do Rio Preto', 'SP', 3549805, 15000, 15104, 1),
  (7,  'Rio de Janeiro',         'RJ', 3304557, 20000, 23799, 4), (8, 'Niterói',               'RJ', 3303302, 24000, 24399, 1),
  (9,  'Vitória',                'ES', 3205309, 29000, 29099, 2), (10, 'Vila Velha',           'ES', 3205200, 29100, 29129, 1),
  (11, 'Belo Horizonte',         'MG', 3106200, 30000, 31999, 4), (12, 'Uberlândia',           'MG', 3170206, 38400, 38415, 2),
  (13, 'Juiz de Fora',           'MG', 3136702, 36000, 36099, 1),
  (14, 'Curitiba',               'PR', 4106902, 80000, 82999, 3), (15, 'Londrina',             'PR', 4113700, 86000, 86099, 1),
  (16, 'Maringá',                'PR', 4115200, 87000, 87099, 1),
  (17, 'Florianópolis',          'SC', 4205407, 88000, 88099, 2), (18, 'Joinville',            'SC', 4209102, 89200, 89239, 2),
  (19, 'Chapecó',                'SC', 4204202, 89800, 89816, 1),
  (20, 'Porto Alegre',           'RS', 4314902, 90000, 91999, 3), (21, 'Caxias do Sul',        'RS', 4305108, 95000, 95124, 1),
  (22, 'Passo Fundo',            'RS', 4314100, 99000, 99099, 1),
  (23, 'Goiânia',                'GO', 5208707, 74000, 74899, 4), (24, 'Anápolis',             'GO', 5201108, 75000, 75159, 1),
  (25, 'Rio Verde',              'GO', 5218805, 75900, 75909, 1), (26, 'Brasília',             'DF', 5300108, 70000, 72799, 1),
  (27, 'Cuiabá',                 'MT', 5103403, 78000, 78109, 3), (28, 'Barra do Garças',      'MT', 5101803, 78600, 78609, 1),
  (29, 'Rondonópolis',           'MT', 5107602, 78700, 78749, 1), (30, 'Campo Grande',         'MS', 5002704, 79000, 79124, 3),
  (31, 'Dourados',               'MS', 5003702, 79800, 79849, 1),
  (32, 'Salvador',               'BA', 2927408, 40000, 42599, 3), (33, 'Feira de Santana',     'BA', 2910800, 44000, 44099, 1),
  (34, 'Aracaju',                'SE', 2800308, 49000, 49099, 1),
  (35, 'Recife',                 'PE', 2611606, 50000, 52999, 3), (36, 'Caruaru',              'PE', 2604106, 55000, 55099, 1),
  (37, 'João Pessoa',            'PB', 2507507, 58000, 58099, 1), (38, 'Natal',                'RN', 2408102, 59000, 59099, 1),
  (39, 'Fortaleza',              'CE', 2304400, 60000, 61599, 1), (40, 'Maceió',               'AL', 2704302, 57000, 57099, 1),
  (41, 'Belém',                  'PA', 1501402, 66000, 66999, 1), (42, 'Manaus',               'AM', 1302603, 69000, 69099, 1),
  (43, 'Palmas',                 'TO', 1721000, 77000, 77270, 1), (44, 'Porto Velho',          'RO', 1100205, 76800, 76834, 1),
  (45, 'Rio Branco',             'AC', 1200401, 69900, 69923, 1), (46, 'Macapá',               'AP', 1600303, 68900, 68911, 1),
  (47, 'São Luís',               'MA', 2111300, 65000, 65109, 1), (48, 'Teresina',             'PI', 2211001, 64000, 64099, 1),
  (49, 'Boa Vista',              'RR', 1400100, 69300, 69339, 1);
ANALYZE kovra_demo.cidade;
INSERT INTO kovra_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)
SELECT id, ibge, nome, uf, ibge FROM kovra_demo.cidade;

-- Each entity lives in a city of its state, chosen by the cities' weights (a
-- company of the group in the company's own city), at a postcode of that city.
CREATE UNLOGGED TABLE kovra_demo.endereco WITH (autovacuum_enabled = false) AS
WITH faixa AS (SELECT c.*, sum(peso) OVER (PARTITION BY uf ORDER BY id) - peso AS lo,
                      sum(peso) OVER (PARTITION BY uf ORDER BY id) AS hi, sum(peso) OVER (PARTITION BY uf) AS tot
                 FROM kovra_demo.cidade c),
ent AS (SELECT e.id_entidade, e.uf,
               (SELECT emp.cidade FROM kovra_fis.empresa emp JOIN kovra_fin.cliente cl ON cl.cgc = emp.cnpj
                 WHERE cl.id_entidade = e.id_entidade AND e.ignorar_consulta_sefaz = 1 AND e.id_entidade >= 10000
                 LIMIT 1) AS cidade_empresa
          FROM kovra_ven.entidade e)
SELECT ent.id_entidade, c.id AS cidade, c.nome,
       lpad((c.cep_de + floor(kovra_demo.r(ent.id_entidade, 38) * (c.cep_ate - c.cep_de + 1)))::int::text, 5, '0') || '-'
         || lpad((floor(kovra_demo.r(ent.id_entidade, 39) * 1000))::int::text, 3, '0') AS cep
  FROM ent
  JOIN faixa c ON c.uf = ent.uf
   AND CASE WHEN ent.cidade_empresa IS NOT NULL THEN c.nome = ent.cidade_empresa
            ELSE kovra_demo.r(ent.id_entidade, 37) * c.tot >= c.lo AND kovra_demo.r(ent.id_entidade, 37) * c.tot < c.hi END;
ANALYZE kovra_demo.endereco;
UPDATE kovra_ven.entidade e SET cep = x.cep, cidade = x.nome FROM kovra_demo.endereco x WHERE x.id_entidade = e.id_entidade;
UPDATE kovra_fin.cliente c
   SET cep = e.cep, cidade = e.cidade, sequencial_regiao_venda = d.regiao
  FROM kovra_ven.entidade e, kovra_demo.cliente d
 WHERE e.id_entidade = c.id_entidade AND d.codigo = c.codigo_cliente;
INSERT INTO kovra_fin.cep (cep, logradouro, codigo_cidade, bairro)
SELECT DISTINCT ON (x.cep) x.cep, coalesce(c.endereco, 'Rua ' || kovra_demo.nome('L', x.id_entidade::bigint * 7)), x.cidade,
       coalesce(c.bairro, 'Centro')
  FROM kovra_demo.endereco x LEFT JOIN kovra_fin.cliente c ON c.id_entidade = x.id_entidade
 ORDER BY x.cep, x.id_entidade;

-- Instalments: the days of each payment condition.
INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias)
SELECT c.sequencial_condicao_pagamento, p.n, p.dias
  FROM kovra_ven.condicao_pagamento c
  CROSS JOIN LATERAL (SELECT row_number() OVER () AS n, d::numeric AS dias
                        FROM unnest(CASE c.codigo_condicao_pagamento WHEN 3060 THEN ARRAY[30, 60]
                                                                     WHEN 306090 THEN ARRAY[30, 60, 90]
                                                                     WHEN 1428 THEN ARRAY[14, 28]
                                                                     WHEN 1 THEN ARRAY[0]
                                                                     ELSE ARRAY[c.codigo_condicao_pagamento::int] END) d) p;

-- A client's situation proposes its usual payment condition: 28 days for
-- clients in good standing or under watch, cash for blocked ones.
UPDATE kovra_fin.condicao_situacao s
   SET principal = CASE WHEN c.prazo_medio = CASE WHEN s.sequencial_situacao_cliente < 3 THEN 28 ELSE 0 END THEN 1 ELSE 0 END
  FROM kovra_ven.condicao_pagamento c
 WHERE c.sequencial_condicao_pagamento = s.sequencial_condicao_pagamento;

-- Every agent sells in the market categories and bonuses, the one of its
-- clients first (networks for the key accounts, food service for its team);
-- the transfer desk books the transfers and remittances.
INSERT INTO kovra_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante, "default")
SELECT c.sequencial_categoria_pedido, a.codigo,
       CASE WHEN c.sequencial_categoria_pedido = CASE WHEN a.codigo = 5900 THEN 4 WHEN a.key_account THEN 2
                                                      WHEN a.equipe = 2 THEN 3 ELSE 1 END THEN 1 ELSE 0 END
  FROM kovra_demo.agente a
  JOIN kovra_ven.categoria_pedido c ON c.ativa = 1
   AND CASE WHEN a.codigo = 5900 THEN c.operacao = 'R' ELSE c.operacao IN ('V', 'B') END;

-- Every agent sells every line; the lines a company makes decide what it offers.
INSERT INTO kovra_ven.linha_representante (codigo_representante, sequencial_linha, desconto)
SELECT a.codigo, l.sequencial_linha, 0 FROM kovra_demo.agente a CROSS JOIN kovra_ven.linha l;

-- Reason 1 is the system's own, never offered in the cancellation dialog.
INSERT INTO kovra_ven.motivo_cancelamento (sequencial_motivo_cancelamento, descricao)
VALUES (1, 'Pedido movido para outra empresa'), (2, 'Desistência do cliente'), (3, 'Preço não aprovado'),
       (4, 'Falta de produto em estoque'), (5, 'Cliente sem limite de crédito'), (6, 'Pedido digitado em duplicidade'),
       (7, 'Prazo de entrega não atendido');

INSERT INTO kovra_mat.unidade_medida (codigo_unidade_medida, descricao)
VALUES ('KG', 'Quilograma'), ('UN', 'Unidade'), ('CX', 'Caixa'), ('PC', 'Pacote');
-- A product sold by the kilogram is typed and shipped by weight, any other
-- by the unit, as the orders of the year were.
UPDATE kovra_ven.produto SET tipo_unidade_expedicao = CASE WHEN codigo_unidade_medida = 'KG' THEN 'P' ELSE 'U' END;

-- The head office asks SEFAZ only about new clients' registrations, not at
-- each order or loading list: its orders go to loading lists without a SEFAZ
-- answer, which a machine without the service never gets. The other plants
-- keep their checks.
UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = 0, consultar_sefaz_romaneio = 0 WHERE codigo_empresa = 1;

-- The head office and the Mato Grosso plant cut automatically what the stock
-- cannot cover; the pork plant and the distribution centre do not.
UPDATE kovra_ven.parametros SET corte_automatico_pedido = CASE WHEN codigo_empresa IN (1, 2) THEN 1 ELSE 0 END;

-- Rights: the manager reopens and cancels orders, makes loading lists from
-- the order list, sees the freight and may price outside his bands; the
-- salesmen see the freight of their orders.
UPDATE kovra_rh.funcionario f
   SET permite_reabrir_pedido = u.gerencia, cancelar_pedido = u.gerencia, permite_gerar_rom_tela_pedido = u.gerencia,
       libera_pedido_sem_sintegra = u.gerencia, visualiza_frete_pedido = 1,
       permite_prec_fora_fx_liberacao = CASE WHEN f.username = 'KOVRA' THEN 1 ELSE 0 END
  FROM (SELECT username, CASE WHEN username IN ('GERENTE', 'KOVRA') THEN 1 ELSE 0 END AS gerencia
          FROM kovra_rh.funcionario) u
 WHERE u.username = f.username;

-- Price-release authority: the manager releases up to 12 % or R$ 4.00 below
-- the reference price, the installation's administrator any price.
INSERT INTO kovra_ven.faixa_liberacao_preco (id_faixa_liberacao_preco, descricao, percentual_minimo, percentual_maximo, tipo_faixa)
VALUES (1, 'Gerência Comercial - até 5%', 0, 5, 'P'),
       (2, 'Gerência Comercial - de 5% a 12%', 5, 12, 'P'),
       (3, 'Gerência Comercial - até R$ 4,00', 0, 4, 'V'),
       (4, 'Diretoria - sem limite', 0, 100, 'P');
INSERT INTO kovra_ven.faixa_liberacao_preco_user (id_faixa_liberacao_preco, usuario)
VALUES (1, 'GERENTE'), (2, 'GERENTE'), (3, 'GERENTE'), (4, 'KOVRA');

-- Credit requests: the salesmen and the manager ask for limit changes in the
-- companies they type for.
INSERT INTO kovra_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito)
SELECT codigo_empresa, username, 1 FROM kovra.usuario_empresa;

-- Orders -----------------------------------------------------------------------------

CREATE UNLOGGED TABLE kovra_demo.pedido WITH (autovacuum_enabled = false) AS
WITH base AS MATERIALIZED (
  SELECT n, c.hoje, c.n_clientes,
         c.hoje - 364 + floor(kovra_demo.r(n, 101) * 365)::int AS dia,
         kovra_demo.r(n, 103) < 0.04 AS transferencia
    FROM kovra_demo.cfg c, generate_series(1, c.n_pedidos) n),
dia AS MATERIALIZED (
  SELECT b.*,
         CASE WHEN extract(isodow FROM b.dia) <> 7 THEN b.dia
              WHEN b.dia + 1 <= b.hoje THEN b.dia + 1 ELSE b.dia - 1 END AS emissao
    FROM base b),
cli AS MATERIALIZED (
  SELECT d.*,
         CASE WHEN d.transferencia THEN 10000 + 1 + ((d.n % 3) + 1 + (d.n % 4)) % 4
              ELSE (SELECT c.codigo FROM kovra_demo.cliente c
                     WHERE c.rank = 1 + floor((SELECT count(*) FROM kovra_demo.cliente WHERE tipo <> 'T')
                                              * power(kovra_demo.r(d.n, 102), 1.7))::int) END AS cliente
    FROM dia d)
SELECT c.n, c.emissao, c.hoje, c.transferencia, cl.codigo AS cliente, cl.tipo, cl.regiao, cl.desconto,
       CASE WHEN c.transferencia
            THEN (ARRAY[1, 2, 3, 4])[1 + (cl.codigo - 10000 + 1 + c.n % 3) % 4]
            WHEN kovra_demo.r(c.n, 104) < 0.7 THEN (SELECT r.empresa FROM kovra_demo.regiao r WHERE r.seq = cl.regiao)
            ELSE (ARRAY[1, 1, 2, 3, 4])[1 + floor(kovra_demo.r(c.n, 105) * 5)::int] END AS empresa,
       CASE WHEN cl.agente2 IS NOT NULL AND kovra_demo.r(c.n, 106) < 0.25 THEN cl.agente2 ELSE cl.agente END AS agente,
       CASE WHEN kovra_demo.r(c.n, 107) < 0.85 THEN cl.condicao ELSE 1 + floor(kovra_demo.r(c.n, 108) * 8)::int END AS condicao,
       CASE WHEN c.transferencia THEN CASE WHEN kovra_demo.r(c.n, 109) < 0.75 THEN 4 ELSE 5 END
            WHEN kovra_demo.r(c.n, 110) < 0.01 THEN 6
            WHEN cl.tipo = 'R' THEN 2
            WHEN cl.tipo = 'F' THEN 3
            ELSE 1 END AS categoria
  FROM cli c JOIN kovra_demo.cliente cl ON cl.codigo = c.cliente;

-- The company that ships a transfer is never the one that receives it.
UPDATE kovra_demo.pedido p
   SET empresa = CASE WHEN p.cliente - 10000 = 1 THEN 2 ELSE 1 END
 WHERE p.transferencia AND p.empresa = p.cliente - 10000;
ANALYZE kovra_demo.pedido;

-- Situation: orders older than three days are invoiced (a few cancelled or
-- rejected); the last days hold orders being typed, awaiting approval and
-- approved.
CREATE UNLOGGED TABLE kovra_demo.pedido_situacao WITH (autovacuum_enabled = false) AS
SELECT p.*,
       100000 + row_number() OVER (ORDER BY p.emissao, p.n) AS seq,
       s.situacao,
       CASE WHEN s.situacao = 'A' AND kovra_demo.r(p.n, 122) < 0.4 THEN 0 ELSE 1 END AS fechado,
       CASE WHEN s.situacao = 'F' THEN least(p.hoje, p.emissao + floor(kovra_demo.r(p.n, 123) * 3)::int) END AS faturamento,
       a.equipe,
       NOT p.transferencia AND kovra_demo.r(p.n, 125) < 0.15 AS frete_cobrado,
       CASE WHEN p.transferencia OR kovra_demo.r(p.n, 124) < 0.7 THEN 'C' ELSE 'F' END::char(1) AS tipo_frete
  FROM kovra_demo.pedido p
  JOIN kovra_demo.agente a ON a.codigo = p.agente
  CROSS JOIN LATERAL (
    SELECT CASE WHEN p.emissao <= p.hoje - 3 THEN
                  CASE WHEN kovra_demo.r(p.n, 121) < 0.015 THEN 'C' WHEN kovra_demo.r(p.n, 121) < 0.02 THEN 'R' ELSE 'F' END
                WHEN p.emissao <= p.hoje - 1 THEN
                  CASE WHEN kovra_demo.r(p.n, 121) < 0.5 THEN 'F' WHEN kovra_demo.r(p.n, 121) < 0.8 THEN 'A' ELSE 'E' END
                ELSE CASE WHEN kovra_demo.r(p.n, 121) < 0.6 THEN 'A' ELSE 'E' END END::char(1) AS situacao) s;
DROP TABLE kovra_demo.pedido;
ALTER TABLE kovra_demo.pedido_situacao RENAME TO pedido;
CREATE UNIQUE INDEX ON kovra_demo.pedido (seq);
ANALYZE kovra_demo.pedido;

-- Items: candidates drawn from the company's products, one per product.
-- Networks, distributors and transfers buy more lines than butchers.
CREATE UNLOGGED TABLE kovra_demo.item WITH (autovacuum_enabled = false) AS
WITH cand AS (
  SELECT p.seq AS pedido, p.n, p.empresa, k,
         (SELECT s.produto FROM kovra_demo.produto_slot s
           WHERE s.empresa = p.empresa AND s.slot = floor(kovra_demo.r(p.n * 64 + k, 202) * 1000)::int) AS produto
    FROM kovra_demo.pedido p, kovra_demo.cfg c,
         generate_series(1, 1 + floor(kovra_demo.r(p.n, 201)
                                      * CASE WHEN p.tipo IN ('R', 'D', 'T', 'S') THEN 2.8 ELSE 1.2 END
                                      * c.itens_medio)::int) k)
SELECT row_number() OVER (ORDER BY pedido, k) AS seq, pedido, n, k, produto
  FROM (SELECT DISTINCT ON (pedido, produto) pedido, n, k, produto FROM cand ORDER BY pedido, produto, k) d;
ANALYZE kovra_demo.item;

INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, fechado, origem, data_emissao,
                              data_criacao, data_entrega, data_faturamento, data_cancelamento, usuario_criacao,
                              usuario_digitacao, codigo_cliente, codigo_representante, sequencial_regiao_venda,
                              id_equipe_venda, sequencial_categoria_pedido, sequencial_condicao_pagamento,
                              pedido_cliente, mercado, tipo_frete, valor_frete, comissao, desconto_promocional,
                              desconto_concedido, desconto_especial, desconto_duplicata, situacao_sintegra,
                              sequencial_tabela_preco, id_especie_cobranca, cartao_situacao, data_embarque,
                              codigo_modalidade_frete)
SELECT p.seq, p.seq, p.empresa, p.situacao, p.fechado, NULL, p.emissao,
       p.emissao + make_interval(hours => 7 + floor(kovra_demo.r(p.n, 131) * 11)::int,
                                 mins => floor(kovra_demo.r(p.n, 132) * 60)::int,
                                 secs => floor(kovra_demo.r(p.n, 133) * 60)::int),
       p.emissao + 1 + floor(kovra_demo.r(p.n, 134) * 4)::int,
       p.faturamento,
       CASE WHEN p.situacao = 'C' THEN p.emissao + 1 END,
       (ARRAY['VENDEDOR1', 'VENDEDOR2', 'GERENTE', 'KOVRA'])[1 + floor(kovra_demo.r(p.n, 135) * 4)::int],
       (ARRAY['VENDEDOR1', 'VENDEDOR2', 'GERENTE', 'KOVRA'])[1 + floor(kovra_demo.r(p.n, 135) * 4)::int],
       p.cliente, p.agente, p.regiao, p.equipe, p.categoria, p.condicao,
       CASE WHEN p.tipo = 'R' THEN 'OC-' || (100000 + floor(kovra_demo.r(p.n, 136) * 899999)::int)::text ELSE 'S/N' END,
       'I', p.tipo_frete, 0,
       CASE WHEN p.transferencia THEN 0 WHEN ag.tipo_comissao = 2 THEN 1.5 WHEN ag.tipo_comissao = 3 THEN 3.0 ELSE 2.0 END,
       0, 0, 0, 0,
       CASE WHEN p.situacao = 'E' AND kovra_demo.r(p.n, 137) < 0.3 THEN 'N' ELSE 'H' END,
       CASE WHEN p.transferencia THEN p.empresa + 4 ELSE p.empresa END,
       e.especie,
       CASE WHEN e.especie = 3 THEN CASE p.situacao WHEN 'F' THEN 'A' WHEN 'C' THEN 'C' WHEN 'R' THEN 'R' ELSE 'P' END END,
       p.emissao + 1,
       CASE p.tipo_frete WHEN 'F' THEN 1 ELSE 0 END
  FROM kovra_demo.pedido p
  CROSS JOIN LATERAL (SELECT CASE WHEN p.transferencia THEN 2 WHEN p.tipo = 'P' THEN 4
                                  WHEN p.tipo = 'F' AND kovra_demo.r(p.n, 138) < 0.3 THEN 3
                                  WHEN p.tipo = 'A' AND kovra_demo.r(p.n, 138) < 0.5 THEN 2
                                  ELSE 1 END AS especie) e
  JOIN kovra_demo.agente ag ON ag.codigo = p.agente;

-- Quantities: boxes (or pieces) of a KG product weigh about the product's box
-- weight; unit products weigh their net weight per unit. Prices follow the
-- product's base price with inflation over the year, a December peak and the
-- region's level; the sale price is the table's, a negotiated discount below
-- it, or a little above.
INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
                                   quantidade, quantidade_original, quantidade_corte, expedido, quantidade_expedido,
                                   quantidade_peso, quantidade_peso_bruto, peso_medio_estoque, valor_unitario,
                                   valor_unitario_tabela, desconto, desconto_contratual, comissao,
                                   sequencial_produto_faturamento)
WITH q AS MATERIALIZED (
  SELECT i.seq, i.pedido, pr.seq AS produto, pr.unidade, pr.peso, pr.codigo, p.situacao, p.fechado, p.emissao, p.hoje,
         p.desconto, p.transferencia, p.regiao,
         1 + floor(power(kovra_demo.r(i.seq, 211), 2)
                   * CASE WHEN p.transferencia THEN 250 WHEN p.tipo IN ('R', 'D') THEN 60 WHEN p.tipo = 'S' THEN 30 ELSE 10 END
                   * CASE WHEN pr.unidade = 'KG' THEN CASE WHEN pr.peso >= 80 THEN 0.25 ELSE 1 END ELSE 6 END)::int AS pedida,
         round((pr.preco * rg.fator
                * (1 + 0.004 * ((p.emissao - (p.hoje - 364)) / 30))
                * (1 + 0.04 * cos(2 * pi() * (extract(month FROM p.emissao) - 12) / 12)))::numeric, 2) AS tabela,
         kovra_demo.r(i.seq, 213) AS u_preco,
         kovra_demo.r(i.seq, 214) AS u_desconto,
         (p.situacao = 'F' OR (p.situacao = 'A' AND p.fechado = 1 AND p.emissao < p.hoje AND kovra_demo.r(p.n, 215) < 0.5)) AS expedido,
         kovra_demo.r(i.seq, 216) < 0.03 AS corte,
         ag.tipo_comissao
    FROM kovra_demo.item i
    JOIN kovra_demo.pedido p ON p.seq = i.pedido
    JOIN kovra_demo.produto pr ON pr.seq = i.produto
    JOIN kovra_demo.regiao rg ON rg.seq = p.regiao
    JOIN kovra_demo.agente ag ON ag.codigo = p.agente),
e AS MATERIALIZED (
  SELECT q.*,
         CASE WHEN NOT q.expedido THEN NULL
              WHEN q.corte AND q.pedida > 2 THEN q.pedida - 1 - floor(kovra_demo.r(q.seq, 217) * 2)::int
              ELSE q.pedida END AS expedida,
         CASE WHEN q.u_preco < 0.45 THEN q.tabela
              WHEN q.u_preco < 0.95 THEN round(q.tabela * (1 - (0.005 + 0.065 * q.u_desconto))::numeric, 2)
              ELSE round(q.tabela * (1 + 0.01 + 0.02 * q.u_desconto)::numeric, 2) END AS venda
    FROM q)
SELECT e.seq, e.pedido, e.produto,
       CASE WHEN e.unidade = 'KG' THEN 'P' ELSE 'U' END,
       CASE WHEN e.unidade = 'KG' THEN e.pedida * e.peso ELSE e.pedida END,
       CASE WHEN e.unidade = 'KG' THEN e.pedida * e.peso ELSE e.pedida END,
       CASE WHEN e.expedida < e.pedida THEN (e.pedida - e.expedida) * CASE WHEN e.unidade = 'KG' THEN e.peso ELSE 1 END END,
       CASE WHEN e.expedido THEN 1 ELSE 0 END,
       e.expedida,
       CASE WHEN e.expedida IS NULL THEN NULL
            WHEN e.unidade = 'KG' THEN round((e.expedida * e.peso * (0.94 + 0.12 * kovra_demo.r(e.seq, 218)))::numeric, 3)
            ELSE round(e.expedida * e.peso, 3) END,
       CASE WHEN e.expedida IS NULL THEN NULL
            WHEN e.unidade = 'KG' THEN round((e.expedida * e.peso * (0.98 + 0.12 * kovra_demo.r(e.seq, 218)))::numeric, 3)
            ELSE round(e.expedida * e.peso * 1.04, 3) END,
       CASE WHEN e.unidade <> 'KG' THEN e.peso END,
       e.venda,
       e.tabela,
       CASE WHEN e.venda < e.tabela THEN round((1 - e.venda / e.tabela) * 100, 4) ELSE 0 END,
       e.desconto,
       CASE WHEN e.transferencia THEN 0 WHEN e.tipo_comissao = 2 THEN 1.5 WHEN e.tipo_comissao = 3 THEN 3.0 ELSE 2.0 END,
       CASE WHEN e.codigo = 6005 AND kovra_demo.r(e.seq, 219) < 0.3
            THEN (SELECT x.seq FROM kovra_demo.produto x WHERE x.codigo = 1005) END
  FROM e;

ANALYZE kovra_ven.pedido, kovra_ven.item_pedido, kovra_ven.produto, kovra_fis.classificacao_fiscal;

-- Invoices -----------------------------------------------------------------------------
-- Every invoiced order has an issued invoice, except some orders of agents who
-- do not need one (FATURAR 0) whose invoice was cancelled. A few orders had an
-- invoice cancelled and issued again.

CREATE UNLOGGED TABLE kovra_demo.nota WITH (autovacuum_enabled = false) AS
SELECT p.seq AS pedido, p.n, p.empresa, p.cliente, p.faturamento, s.situacao, s.ordem
  FROM kovra_demo.pedido p
  JOIN kovra_demo.agente a ON a.codigo = p.agente
  CROSS JOIN LATERAL (
    SELECT 'C'::char(1) AS situacao, 0 AS ordem
     WHERE kovra_demo.r(p.n, 301) < 0.007 OR (a.faturar = 0 AND kovra_demo.r(p.n, 302) < 0.3)
    UNION ALL
    SELECT 'I', 1
     WHERE NOT (a.faturar = 0 AND kovra_demo.r(p.n, 302) < 0.3)) s
 WHERE p.situacao = 'F';
ANALYZE kovra_demo.nota;
ALTER TABLE kovra_demo.nota ADD COLUMN seq bigint, ADD COLUMN numero bigint;
UPDATE kovra_demo.nota x
   SET seq = o.seq, numero = o.numero
  FROM (SELECT pedido, ordem,
               row_number() OVER (ORDER BY faturamento, pedido, ordem) AS seq,
               1000 + row_number() OVER (PARTITION BY empresa ORDER BY faturamento, pedido, ordem) AS numero
          FROM kovra_demo.nota) o
 WHERE o.pedido = x.pedido AND o.ordem = x.ordem;
ANALYZE kovra_demo.nota;

INSERT INTO kovra_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto,
                                          sequencial_item_pedido, quantidade, peso, valor_unitario, valor_total,
                                          valor_ipi, valor_frete)
SELECT i.sequencial_item_pedido, n.seq, coalesce(i.sequencial_produto_faturamento, i.sequencial_produto),
       i.sequencial_item_pedido, i.quantidade_expedido, i.quantidade_peso, i.valor_unitario, v.valor,
       round(v.valor * coalesce(cf.aliquota_ipi, 0) / 100, 2),
       CASE WHEN p.frete_cobrado THEN round(v.valor * 0.012, 2) ELSE 0 END
  FROM kovra_demo.nota n
  JOIN kovra_demo.pedido p ON p.seq = n.pedido
  JOIN kovra_ven.item_pedido i ON i.sequencial_pedido = n.pedido
  JOIN kovra_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
  LEFT JOIN kovra_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = pr.id_classificacao_fiscal
  CROSS JOIN LATERAL (SELECT CASE WHEN pr.codigo_unidade_medida = 'KG'
                                  THEN round(round(i.quantidade_peso, 2) * i.valor_unitario, 2)
                                  ELSE round(i.quantidade_expedido * i.valor_unitario, 2) END AS valor) v
 WHERE n.situacao = 'I';

UPDATE kovra_ven.pedido p
   SET valor_frete = f.frete
  FROM (SELECT n.pedido, sum(isp.valor_frete) AS frete
          FROM kovra_demo.nota n JOIN kovra_ven.item_saida_produto isp ON isp.sequencial_nota_saida = n.seq
         WHERE n.situacao = 'I'
         GROUP BY n.pedido) f
 WHERE f.pedido = p.sequencial_pedido AND f.frete > 0;
ANALYZE kovra_ven.item_saida_produto;

INSERT INTO kovra_mat.nota_saida_desconto (id_nota_saida_desconto, sequencial_nota_saida, descricao, valor)
SELECT row_number() OVER (ORDER BY n.seq), n.seq,
       (ARRAY['Desconto comercial', 'Desconto por antecipação', 'Abatimento de avaria', 'Desconto promocional'])
         [1 + floor(kovra_demo.r(n.seq, 312) * 4)::int],
       round(t.total * (0.005 + 0.015 * kovra_demo.r(n.seq, 313))::numeric, 2)
  FROM kovra_demo.nota n
  JOIN (SELECT sequencial_nota_saida, sum(valor_total) AS total FROM kovra_ven.item_saida_produto
         GROUP BY sequencial_nota_saida) t ON t.sequencial_nota_saida = n.seq
 WHERE n.situacao = 'I' AND kovra_demo.r(n.seq, 311) < 0.06;

INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, sequencial_pedido, codigo_cliente, nr_nf,
                                  serie, especie, data_emissao, situacao, valor_total)
SELECT n.seq, n.empresa, n.pedido, n.cliente, n.numero, '1', 'NFE', n.faturamento, n.situacao,
       CASE WHEN n.situacao = 'I'
            THEN coalesce((SELECT sum(isp.valor_total + isp.valor_ipi + isp.valor_frete)
                             FROM kovra_ven.item_saida_produto isp WHERE isp.sequencial_nota_saida = n.seq), 0)
                 - coalesce((SELECT sum(d.valor) FROM kovra_mat.nota_saida_desconto d
                              WHERE d.sequencial_nota_saida = n.seq), 0) END
  FROM kovra_demo.nota n;

-- Returns: a few clients send part of an invoice back within two weeks.
CREATE UNLOGGED TABLE kovra_demo.devolucao WITH (autovacuum_enabled = false) AS
SELECT n.seq AS nota, n.empresa, n.cliente, p.desconto,
       n.faturamento + 2 + floor(kovra_demo.r(n.seq, 321) * 12)::int AS emissao,
       floor(kovra_demo.r(n.seq, 322) * 3)::int AS dias_livro,
       row_number() OVER (ORDER BY n.seq) AS seq
  FROM kovra_demo.nota n
  JOIN kovra_demo.pedido p ON p.seq = n.pedido
 WHERE n.situacao = 'I' AND NOT p.transferencia AND kovra_demo.r(n.seq, 320) < 0.025
   AND n.faturamento + 2 + floor(kovra_demo.r(n.seq, 321) * 12)::int
       + floor(kovra_demo.r(n.seq, 322) * 3)::int <= p.hoje;
ANALYZE kovra_demo.devolucao;

INSERT INTO kovra_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade_item,
                                    peso_item, valor_unitario_item, valor_total_item, valor_desconto_financeiro)
SELECT row_number() OVER (ORDER BY d.seq, isp.sequencial_item_saida_produto), d.seq, pr.codigo_material, x.quantidade,
       x.peso, isp.valor_unitario,
       x.valor, round(x.valor * coalesce(d.desconto, 0) / 100, 2)
  FROM kovra_demo.devolucao d
  JOIN kovra_ven.item_saida_produto isp ON isp.sequencial_nota_saida = d.nota
  JOIN kovra_ven.produto pr ON pr.sequencial_produto = isp.sequencial_produto
  CROSS JOIN LATERAL (
    SELECT q AS quantidade,
           round(isp.peso * q / isp.quantidade, 3) AS peso,
           CASE WHEN pr.codigo_unidade_medida = 'KG' THEN round(round(isp.peso * q / isp.quantidade, 2) * isp.valor_unitario, 2)
                ELSE round(q * isp.valor_unitario, 2) END AS valor
      FROM (SELECT greatest(1, floor(isp.quantidade * (0.1 + 0.5 * kovra_demo.r(isp.sequencial_item_saida_produto, 324))))::numeric AS q) z) x
 WHERE isp.sequencial_item_saida_produto = (SELECT min(y.sequencial_item_saida_produto) FROM kovra_ven.item_saida_produto y
                                             WHERE y.sequencial_nota_saida = d.nota)
    OR kovra_demo.r(isp.sequencial_item_saida_produto, 323) < 0.2;

INSERT INTO kovra_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, tipo_entrada, numero_nota, serie,
                                    data_emissao, data_livro, codigo_cliente, sequencial_nota_saida, valor_total)
SELECT d.seq, d.empresa, 'D', 1000 + floor(kovra_demo.r(d.seq, 325) * 899000)::int, '1', d.emissao,
       d.emissao + d.dias_livro, d.cliente, d.nota,
       (SELECT sum(ie.valor_total_item) FROM kovra_mat.item_entrada ie WHERE ie.sequencial_nota_entrada = d.seq)
  FROM kovra_demo.devolucao d;

-- Keys typed from now on continue after the demo's.
DO $$
BEGIN
  PERFORM setval('kovra_ven.sq_pedido', (SELECT max(sequencial_pedido) FROM kovra_ven.pedido)::bigint);
  PERFORM setval('kovra_ven.sq_item_pedido', (SELECT max(sequencial_item_pedido) FROM kovra_ven.item_pedido)::bigint);
  PERFORM setval('kovra_ven.sq_tabela_preco', (SELECT max(sequencial_tabela_preco) FROM kovra_ven.tabela_preco)::bigint);
  PERFORM setval('kovra_ven.sq_item_preco', (SELECT max(sequencial_item_preco) FROM kovra_ven.item_preco)::bigint);
  PERFORM setval('kovra_ven.sq_disponibilidade',
                 (SELECT max(id_disponibilidade_produto) FROM kovra_ven.disponibilidade_produto)::bigint);
END $$;

RESET session_replication_role;
DROP SCHEMA kovra_demo CASCADE;

VACUUM (ANALYZE) kovra_ven.pedido, kovra_ven.item_pedido, kovra_mat.nota_saida, kovra_mat.nota_saida_desconto,
  kovra_ven.item_saida_produto, kovra_mat.nota_entrada, kovra_mat.item_entrada;
-- Every other table is analyzed as well, whether the load filled it or the
-- template did: a register of a few rows never reaches autovacuum's analyze
-- threshold, and without its statistics the planner takes the year's summary
-- through nested loops that run for minutes instead of a fraction of a second.
DO $$
DECLARE
  t regclass;
BEGIN
  FOR t IN
    SELECT c.oid::regclass
      FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relkind IN ('r', 'p') AND (n.nspname = 'kovra' OR n.nspname LIKE 'kovra\_%')
       AND c.oid::regclass::text NOT IN ('kovra_ven.pedido', 'kovra_ven.item_pedido', 'kovra_mat.nota_saida',
                                         'kovra_mat.nota_saida_desconto', 'kovra_ven.item_saida_produto',
                                         'kovra_mat.nota_entrada', 'kovra_mat.item_entrada')
  LOOP
    EXECUTE format('ANALYZE %s', t);
  END LOOP;
END $$;
SELECT pg_temp.demo_sales_autovacuum(true);
