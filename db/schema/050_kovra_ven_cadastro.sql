-- Schema KOVRA_VEN, registers: company sales parameters, entities, order
-- categories, product lines, products and payment conditions.

-- KOVRA_VEN.PARAMETROS: sales parameters of each company. The CONSULTAR_SEFAZ_*
-- switches (1 = on) say where a client's state registration must be checked at
-- SEFAZ: entity register, order, loading list, expedition, invoicing, and the
-- purchase order and invoicing of livestock origination.
CREATE TABLE kovra_ven.parametros (
  codigo_empresa                  numeric(10) NOT NULL CONSTRAINT pk_parametros PRIMARY KEY
                                  CONSTRAINT fk_parametros_empresa REFERENCES kovra_fis.empresa,
  consultar_sefaz_cadastro        numeric(1) DEFAULT 0,
  consultar_sefaz_pedido          numeric(1) DEFAULT 0,
  consultar_sefaz_romaneio        numeric(1) DEFAULT 0,
  consultar_sefaz_expedicao       numeric(1) DEFAULT 0,
  consultar_sefaz_fat_saida       numeric(1) DEFAULT 0,
  consultar_sefaz_oc_originacao   numeric(1) DEFAULT 0,
  consultar_sefaz_fat_originacao  numeric(1) DEFAULT 0
);

-- KOVRA_VEN.ENTIDADE: every person or company the installation deals with;
-- clients and agents are entities. CODIGO_ENTIDADE is the code users type.
CREATE TABLE kovra_ven.entidade (
  id_entidade             numeric(10)  NOT NULL CONSTRAINT pk_entidade PRIMARY KEY,
  codigo_entidade         numeric(10)  NOT NULL CONSTRAINT uk_entidade_codigo UNIQUE,
  nome                    varchar(100) NOT NULL,
  fantasia                varchar(60),
  cpf_cnpj                varchar(18),
  tipo_pessoa             char(1)      CONSTRAINT ck_entidade_tipo_pessoa CHECK (tipo_pessoa IN ('F', 'J')),
  cep                     varchar(9),
  uf                      char(2),
  ativa                   numeric(1)   DEFAULT 1,
  ignorar_consulta_sefaz  numeric(1)   DEFAULT 0  -- not 0: exempt from the SEFAZ checks
);

-- KOVRA_VEN.CATEGORIA_PEDIDO: order categories. OPERACAO 'V' sale, 'R'
-- transfer or shipment to another branch, 'B' bonus.
CREATE TABLE kovra_ven.categoria_pedido (
  sequencial_categoria_pedido numeric(10)  NOT NULL CONSTRAINT pk_categoria_pedido PRIMARY KEY,
  descricao                   varchar(60)  NOT NULL,
  operacao                    char(1)      NOT NULL,
  ativa                       numeric(1)   DEFAULT 1,
  permissao_empresa           numeric(1)   DEFAULT 0  -- 1: only the companies listed for the category
);
-- The statements compare OPERACAO with a bound text (:OPERACAO), that is the
-- column cast to text, which has no statistics of its own.
CREATE STATISTICS kovra_ven.st_categoria_pedido_operacao ON (operacao::text) FROM kovra_ven.categoria_pedido;

-- KOVRA_VEN.LINHA: product lines.
CREATE TABLE kovra_ven.linha (
  sequencial_linha numeric(10) NOT NULL CONSTRAINT pk_linha PRIMARY KEY,
  codigo_linha     numeric(5)  NOT NULL CONSTRAINT uk_linha_codigo UNIQUE,
  descricao        varchar(60) NOT NULL,
  sigla            varchar(10)
);

-- KOVRA_VEN.PRODUTO: products for sale. CODIGO_UNIDADE_MEDIDA 'KG' products
-- are priced by weight, the others ('UN', 'CX', 'PC', ...) by unit, with
-- PESO_LIQUIDO kilograms per unit. CODIGO_MATERIAL links the product to its
-- material in the fiscal documents (KOVRA_MAT).
CREATE TABLE kovra_ven.produto (
  sequencial_produto      numeric(10)  NOT NULL CONSTRAINT pk_produto PRIMARY KEY,
  codigo_produto          numeric(10)  NOT NULL CONSTRAINT uk_produto_codigo UNIQUE,
  descricao               varchar(100) NOT NULL,
  sequencial_linha        numeric(10)  NOT NULL CONSTRAINT fk_produto_linha REFERENCES kovra_ven.linha,
  codigo_unidade_medida   varchar(3)   NOT NULL,
  codigo_unidade_peso     varchar(3)   DEFAULT 'KG',
  peso_liquido            numeric(15,3),
  peso_bruto              numeric(15,3),
  id_classificacao_fiscal numeric(10)  CONSTRAINT fk_produto_classificacao_fiscal
                                       REFERENCES kovra_fis.classificacao_fiscal,
  codigo_material         numeric(10)  CONSTRAINT uk_produto_material UNIQUE,
  ativo                   numeric(1)   DEFAULT 1
);
CREATE INDEX ix_produto_linha ON kovra_ven.produto (sequencial_linha);

-- KOVRA_VEN.CONDICAO_PAGAMENTO: payment conditions; PRAZO_MEDIO is the
-- average term of the instalments in days (e.g. 30/60/90 days: 60).
CREATE TABLE kovra_ven.condicao_pagamento (
  sequencial_condicao_pagamento numeric(10) NOT NULL CONSTRAINT pk_condicao_pagamento PRIMARY KEY,
  codigo_condicao_pagamento     numeric(10) NOT NULL CONSTRAINT uk_condicao_pagamento_codigo UNIQUE,
  descricao                     varchar(60) NOT NULL,
  prazo_medio                   numeric(7,2) DEFAULT 0
);
