-- Objects of the grid and data control tests, created in each fresh test database.

CREATE TABLE kovra.tst_pedido (
  sequencial_pedido  numeric(10) PRIMARY KEY,
  numero_pedido      numeric(10),
  cliente            varchar(40),
  situacao           varchar(1),
  seleciona          numeric(1),
  ativo              varchar(1),
  peso               numeric(15,3),
  valor              numeric(20,2),
  data_entrega       timestamp(0),
  observacao         text
);

CREATE TABLE kovra.tst_item_pedido (
  sequencial_item    numeric(10) PRIMARY KEY,
  sequencial_pedido  numeric(10),
  produto            varchar(40),
  quantidade         numeric(15,3),
  valor_total        numeric(15,2)
);

CREATE TABLE kovra.tst_situacao (
  codigo     varchar(1) PRIMARY KEY,
  descricao  varchar(20)
);

INSERT INTO kovra.tst_pedido VALUES
  (1, 1001, 'Frigorífico Sul', 'A', 1, 'S', 1250.5, 15000.00, '2024-03-10 00:00:00', 'Entregar cedo'),
  (2, 1002, 'Mercado Norte', 'C', 0, 'N', 300.25, 4200.50, '2024-03-11 14:30:00', NULL),
  (3, 1003, 'Açougue Central', 'A', NULL, NULL, NULL, 980.00, NULL, NULL);

INSERT INTO kovra.tst_item_pedido VALUES
  (11, 1, 'Picanha', 10.5, 850.00),
  (12, 1, 'Alcatra', 20, 1200.00),
  (21, 2, 'Lombo', 5.25, 140.00);

INSERT INTO kovra.tst_situacao VALUES ('A', 'Aberto'), ('C', 'Cancelado'), ('F', 'Faturado');

GRANT ALL ON kovra.tst_pedido, kovra.tst_item_pedido, kovra.tst_situacao TO "KOVRA_USER";
