-- Fiscal documents of sales: output invoices with their discounts and product
-- lines, and the entry invoices by which clients return goods.

-- KOVRA_MAT.NOTA_SAIDA: output invoices. SITUACAO 'I' issued, 'C' cancelled.
-- An order may have several (a cancelled one and its replacement).
CREATE TABLE kovra_mat.nota_saida (
  sequencial_nota_saida numeric(10)   NOT NULL CONSTRAINT pk_nota_saida PRIMARY KEY,
  codigo_empresa        numeric(10)   NOT NULL CONSTRAINT fk_nota_saida_empresa REFERENCES kovra_fis.empresa,
  sequencial_pedido     numeric(10)   CONSTRAINT fk_nota_saida_pedido REFERENCES kovra_ven.pedido,
  codigo_cliente        numeric(10)   CONSTRAINT fk_nota_saida_cliente REFERENCES kovra_fin.cliente,
  nr_nf                 numeric(9)    NOT NULL,
  serie                 varchar(3)    NOT NULL,
  especie               varchar(5)    DEFAULT 'NFE',
  data_emissao          timestamp(0)  NOT NULL,
  situacao              char(1)       NOT NULL CONSTRAINT ck_nota_saida_situacao CHECK (situacao IN ('I', 'C')),
  valor_total           numeric(15,2)
);
CREATE UNIQUE INDEX uk_nota_saida_numero ON kovra_mat.nota_saida (codigo_empresa, serie, nr_nf);
-- The sales queries test and sum an order's invoices once per order item; the
-- covering columns let them read the index alone.
CREATE INDEX ix_nota_saida_pedido ON kovra_mat.nota_saida (sequencial_pedido) INCLUDE (sequencial_nota_saida, situacao);

INSERT INTO kovra.erro_mensagem (restricao, mensagem) VALUES
  ('fk_nota_saida_pedido', 'O pedido possui notas fiscais e não pode ser excluído.');

-- KOVRA_MAT.NOTA_SAIDA_DESCONTO: discounts granted on an invoice (money).
CREATE TABLE kovra_mat.nota_saida_desconto (
  id_nota_saida_desconto numeric(10)   NOT NULL CONSTRAINT pk_nota_saida_desconto PRIMARY KEY,
  sequencial_nota_saida  numeric(10)   NOT NULL CONSTRAINT fk_nota_saida_desconto_nota REFERENCES kovra_mat.nota_saida,
  descricao              varchar(60),
  valor                  numeric(15,2) NOT NULL
);
CREATE INDEX ix_nota_saida_desconto_nota ON kovra_mat.nota_saida_desconto (sequencial_nota_saida) INCLUDE (valor);

-- KOVRA_VEN.ITEM_SAIDA_PRODUTO: the product lines of an output invoice, with
-- the IPI and the freight share they carry.
CREATE TABLE kovra_ven.item_saida_produto (
  sequencial_item_saida_produto numeric(10)   NOT NULL CONSTRAINT pk_item_saida_produto PRIMARY KEY,
  sequencial_nota_saida         numeric(10)   NOT NULL CONSTRAINT fk_item_saida_produto_nota REFERENCES kovra_mat.nota_saida,
  sequencial_produto            numeric(10)   NOT NULL CONSTRAINT fk_item_saida_produto_produto REFERENCES kovra_ven.produto,
  sequencial_item_pedido        numeric(10)   CONSTRAINT fk_item_saida_produto_item REFERENCES kovra_ven.item_pedido,
  quantidade                    numeric(15,3),
  peso                          numeric(15,3),
  valor_unitario                numeric(15,4),
  valor_total                   numeric(15,2),
  valor_ipi                     numeric(15,2),
  valor_frete                   numeric(15,2)
);
CREATE INDEX ix_item_saida_produto_nota ON kovra_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto)
  INCLUDE (valor_ipi, valor_frete);
CREATE INDEX ix_item_saida_produto_item ON kovra_ven.item_saida_produto (sequencial_item_pedido);

-- KOVRA_MAT.NOTA_ENTRADA: entry invoices. TIPO_ENTRADA 'D' is a client's return
-- of goods sold by the output invoice SEQUENCIAL_NOTA_SAIDA; DATA_LIVRO is the
-- day the entry was booked.
CREATE TABLE kovra_mat.nota_entrada (
  sequencial_nota_entrada numeric(10)   NOT NULL CONSTRAINT pk_nota_entrada PRIMARY KEY,
  codigo_empresa          numeric(10)   NOT NULL CONSTRAINT fk_nota_entrada_empresa REFERENCES kovra_fis.empresa,
  tipo_entrada            char(1)       NOT NULL,
  numero_nota             numeric(9)    NOT NULL,
  serie                   varchar(3),
  data_emissao            timestamp(0)  NOT NULL,
  data_livro              timestamp(0)  NOT NULL,
  codigo_cliente          numeric(10)   CONSTRAINT fk_nota_entrada_cliente REFERENCES kovra_fin.cliente,
  sequencial_nota_saida   numeric(10)   CONSTRAINT fk_nota_entrada_nota_saida REFERENCES kovra_mat.nota_saida,
  valor_total             numeric(15,2)
);
CREATE INDEX ix_nota_entrada_livro ON kovra_mat.nota_entrada (data_livro);
CREATE INDEX ix_nota_entrada_nota_saida ON kovra_mat.nota_entrada (sequencial_nota_saida);

-- KOVRA_MAT.ITEM_ENTRADA: the lines of an entry invoice, by material
-- (KOVRA_VEN.PRODUTO.CODIGO_MATERIAL). VALOR_DESCONTO_FINANCEIRO is the part
-- of the returned value that the sale had granted as agreement discount.
CREATE TABLE kovra_mat.item_entrada (
  sequencial_item_entrada   numeric(10)   NOT NULL CONSTRAINT pk_item_entrada PRIMARY KEY,
  sequencial_nota_entrada   numeric(10)   NOT NULL CONSTRAINT fk_item_entrada_nota REFERENCES kovra_mat.nota_entrada,
  codigo_material           numeric(10)   NOT NULL,
  quantidade_item           numeric(15,3),
  peso_item                 numeric(15,3),
  valor_unitario_item       numeric(15,4),
  valor_total_item          numeric(15,2),
  valor_desconto_financeiro numeric(15,2)
);
CREATE INDEX ix_item_entrada_nota ON kovra_mat.item_entrada (sequencial_nota_entrada, codigo_material);
