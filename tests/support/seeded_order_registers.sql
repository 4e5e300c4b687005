-- The registers every seeded order stands on (tests/support/SeededOrder.h
-- names their keys): one company and its sales parameters, the seller
-- VENDEDOR1 with his rights, a region in a sector, a team, an agent, a store
-- network (head office 1000 and its branches 1001 and 1002), a client of its
-- own (1003), a payment condition, a bank-slip and a card species, a category,
-- two products (one sold by weight, one by unit) with their material and
-- stock, and a price table with their prices.

INSERT INTO kovra.config_kovra (codigo_pais_empresa, moeda_estrangeira1, calculo_faturamento, gerar_romaneio_pedido)
VALUES (1058, 2, 'METODO_C', 1);

INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf)
VALUES (1, 'Frigorífico Semente S.A.', 'Semente', '11.222.333/0001-81', 'GO');
INSERT INTO kovra.usuario_empresa (username, codigo_empresa) VALUES ('VENDEDOR1', 1), ('GERENTE', 1);
INSERT INTO kovra_ven.parametros (codigo_empresa, filtro_digitacao_pedido, tipo_nome_cliente, corte_automatico_pedido)
VALUES (1, 'R', 'R', 0);

INSERT INTO kovra_mat.estado (uf, descricao, codigo_regiao_uf) VALUES ('GO', 'Goiás', 5), ('SP', 'São Paulo', 3);
INSERT INTO kovra_fin.setor_venda (sequencial_setor_venda, descricao) VALUES (1, 'Setor Centro');
INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome, sequencial_setor_venda) VALUES (10, 'Região Centro', 1);
INSERT INTO kovra_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) VALUES (1, 100, 'Equipe Cem');
INSERT INTO kovra_ven.equipe_venda_usuario (id_equipe_venda, username, visualiza_pedido_equipe) VALUES (1, 'VENDEDOR1', 1);

INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, tipo_pessoa, cep, uf, cidade) VALUES
  (501, 501, 'Representações Quinhentos e Um Ltda', 'Agente 501', '22.333.444/0001-05', 'J', '74000-000', 'GO', 'Goiânia'),
  (1000, 1000, 'Rede Boa Compra Matriz Ltda', 'Boa Compra Matriz', '33.444.555/0001-10', 'J', '01000-000', 'SP', 'São Paulo'),
  (1001, 1001, 'Rede Boa Compra Loja Centro Ltda', 'Boa Compra Centro', '33.444.555/0002-00', 'J', '74000-100', 'GO', 'Goiânia'),
  (1002, 1002, 'Rede Boa Compra Loja Norte Ltda', 'Boa Compra Norte', '33.444.555/0003-82', 'J', '74000-200', 'GO', 'Goiânia'),
  (1003, 1003, 'João da Silva', 'Açougue do João', '123.456.789-09', 'F', '74000-300', 'GO', 'Anápolis');
INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa, visualizar_regioes, visualizar_pedidos,
                                  visualiza_pedidos_usuario, alterar_pedidos, altera_pedido_aprovado, cancelar_pedido,
                                  permite_liberar_preco_venda)
VALUES (1, 'VENDEDOR1', 1, 0, 0, 0, 1, 1, 1, 1);
INSERT INTO kovra_fin.regiao_usuario (usuario, sequencial_regiao_venda) VALUES ('VENDEDOR1', 10);

INSERT INTO kovra_fin.situacao_cliente (sequencial_situacao_cliente, descricao) VALUES (1, 'Ativo'), (2, 'Bloqueado');
INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, cgc_cpf)
VALUES (501, 501, 'Representações Quinhentos e Um Ltda', 'Agente 501', '22.333.444/0001-05');
INSERT INTO kovra_fin.regiao_representante (sequencial_regiao_venda, codigo_representante) VALUES (10, 501);
INSERT INTO kovra_ven.equipe_venda_membro (id_equipe_venda, codigo_representante) VALUES (1, 501);

-- The network: head office 1000 (CGC_MATRIZ its own CGC) with a per-order
-- limit of 5000.00; branch 1001 (credit limit 10000.00, blocked beyond it,
-- no per-order limit of its own); branch 1002; client 1003 outside networks.
INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cgc_matriz, tipo_pessoa, uf,
                               endereco, numero, bairro, sequencial_situacao_cliente, limite_credito, limite_pedido,
                               bloqueio_limite, tipo_limite_pedido) VALUES
  (1000, 1000, 'Rede Boa Compra Matriz Ltda', 'Boa Compra Matriz', '33.444.555/0001-10', '33.444.555/0001-10', 'J', 'SP',
   'Avenida Paulista', '1000', 'Bela Vista', 1, 50000.00, 5000.00, 1, 'P'),
  (1001, 1001, 'Rede Boa Compra Loja Centro Ltda', 'Boa Compra Centro', '33.444.555/0002-00', '33.444.555/0001-10', 'J', 'GO',
   'Rua 3', '45', 'Setor Central', 1, 10000.00, 0, 1, 'P'),
  (1002, 1002, 'Rede Boa Compra Loja Norte Ltda', 'Boa Compra Norte', '33.444.555/0003-82', '33.444.555/0001-10', 'J', 'GO',
   'Avenida Goiás', '900', 'Setor Norte', 1, 8000.00, 0, 0, 'P'),
  (1003, 1003, 'João da Silva', 'Açougue do João', '123.456.789-09', NULL, 'F', 'GO',
   'Rua das Flores', '12', 'Jundiaí', 1, 3000.00, 1500.00, 1, 'D');
INSERT INTO kovra_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES
  (1000, 501), (1001, 501), (1002, 501), (1003, 501);

-- An open title of 800.00 of branch 1001 (200.00 of a 1000.00 title paid),
-- and a settled one that no longer counts.
INSERT INTO kovra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, data_emissao,
                                      data_vencimento, data_baixa, valor, valor_pago) VALUES
  (1, 1, 1001, DATE '2025-05-01', DATE '2025-06-01', NULL, 1000.00, 200.00),
  (2, 1, 1001, DATE '2025-04-01', DATE '2025-05-01', DATE '2025-05-01', 700.00, 700.00);

INSERT INTO kovra_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, prazo_medio)
VALUES (1, 30, '30 DDL', 30), (2, 3060, '30/60 DDL', 45);
INSERT INTO kovra_fin.condicao_situacao (sequencial_situacao_cliente, sequencial_condicao_pagamento) VALUES (1, 1), (1, 2);

-- Species 1 bank slip (minimum instalment 50.00), 2 card; the agent's
-- minimum order value is 100.00 by slip and none by card. Branch 1001 pays
-- by slip only.
INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, valida_minimo_parcelas, valor_minimo_parcela)
VALUES (1, 'Boleto Bancário', 'BO', 1, 50.00), (2, 'Cartão de Crédito', 'CT', 0, NULL);
INSERT INTO kovra_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo)
VALUES (501, 1, 100.00), (501, 2, 0);
INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) VALUES (1001, 1, 1);

INSERT INTO kovra_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao) VALUES (1, '55', 'Nota Fiscal Eletrônica');
INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, tolerancia, bloqueio_por_limite,
                                        necessita_aprovacao, id_modelo_documento_efd)
VALUES (1, 'Venda Mercado Interno', 'V', 10, 1, 'N', 1);

-- Products: 1 Alcatra sold by weight (boxes of about 20 kg), 2 Linguiça
-- sold by unit (trays of 0.7 kg).
INSERT INTO kovra_ven.linha (sequencial_linha, codigo_linha, descricao) VALUES (1, 1, 'Bovinos');
INSERT INTO kovra_mat.material (codigo_material, descricao, tipo_material) VALUES
  (900001, 'Alcatra Bovina', 'P'), (900002, 'Linguiça Toscana Bandeja', 'P');
INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_unidade_medida,
                               codigo_unidade_peso, peso_liquido, peso_bruto, codigo_material) VALUES
  (1, 1005, 'Alcatra Bovina', 1, 'KG', 'KG', 20, 20.8, 900001),
  (2, 4010, 'Linguiça Toscana Bandeja 700 g', 1, 'UN', 'UN', 0.7, 0.75, 900002);
INSERT INTO kovra_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (1, 1, 'Câmara Fria 1');
INSERT INTO kovra_mat.saldo_estoque (codigo_almoxarifado, codigo_material, data_producao, quantidade, peso) VALUES
  (1, 900001, DATE '2025-06-01', 50, 1010.000),
  (1, 900002, DATE '2025-06-01', 400, 280.000);

-- Price table "100" (one price for any condition): Alcatra 38.50 per kg
-- (minimum 36.00, maximum 45.00), Linguiça 13.90 per tray (minimum 12.50,
-- maximum 16.00). Table "200" prices by quantity without saying how the
-- quantity is negotiated (an order of it is no mix and no plain order);
-- table "300" is a mix negotiated per order, where a tray of Linguiça counts
-- as half a unit of the mix.
INSERT INTO kovra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
INSERT INTO kovra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
                                    tipo_qtde_negociada, variacao_unidade_vendida, codigo_indice) VALUES
  (1, '100', 'Tabela Varejo', 1, 'UN', 'I', 0, 1),
  (2, '200', 'Tabela por Quantidade', 1, 'UN', NULL, 1, 1),
  (3, '300', 'Tabela Mix', 1, 'UN', 'P', 1, 1);
INSERT INTO kovra_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, preco, preco_minimo,
                                  preco_maximo, fator) VALUES
  (1, 1, 1, 38.50, 36.00, 45.00, NULL),
  (2, 1, 2, 13.90, 12.50, 16.00, NULL),
  (3, 2, 1, 37.00, 35.00, 44.00, NULL),
  (4, 2, 2, 13.50, 12.00, 15.50, NULL),
  (5, 3, 1, 37.50, 35.50, 44.50, 1),
  (6, 3, 2, 13.70, 12.20, 15.80, 0.5);
INSERT INTO kovra_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante) VALUES (1, 501), (2, 501), (3, 501);
INSERT INTO kovra_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao) VALUES (1001, 1, 1);
