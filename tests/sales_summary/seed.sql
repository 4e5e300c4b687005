-- A small sales history with known answers for the sales summary tests.
--
-- July 2025 holds the cases of the summary figures; September 2025 holds one
-- order of twelve products of the line "Doze Cortes" for the product chart.
--
-- Orders of July (billed day, company, region, team, agent, client, category):
--   1  02/07 10:30  1  10  T1  501 (FATURAR 1)     1001  V   invoice 'I' with a discount of 30,00
--      item 1  Alcatra      KG  100 kg  5 boxes  20,00 (table 22,00), agreement 5 %
--      item 2  Linguiça Pc  PC  100 units 50 kg  10,00 (table 11,00), IPI 10 %, invoice IPI 100,00 and freight 5,00
--   2  10/07        1  20  -   502 (FATURAR 0, O) 1002  V   no invoice
--      item 3  Alcatra      KG  50,006 kg 2 boxes  30,00 (table 32,00), agreement 10 %
--      item 4  Fígado       KG  20 kg     1 box    10,00
--   3  15/07        2  10  T2  503 (FATURAR null) 1003  R   invoice 'I'
--      item 5  Lombo        KG  40 kg     4 boxes  15,00
--   4  20/07        1  10  T1  501 (FATURAR 1)     1003  V   only a cancelled invoice
--      item 6  Costela      KG  10 kg              25,00
--   5  05/07        3  10  T1  501                 1001  V   company 3, which nobody may see
--      item 7  Lombo        KG  1000 kg            10,00
--   6  12/07        1  10  T1  501                 1003  B   invoice 'I'
--      item 8  Brinde       UN  10 units           0,00
--      item 9  Costela      KG  30 kg     3 boxes  20,00
--   7  01/08        1  10  T1  501                 1001  V   outside July
--      item 10 Alcatra      KG  500 kg             20,00
--   8  31/07        2  30  T2  502                 1003  V   no invoice; region without group
--      item 11 Fígado       KG  10 kg     1 box    12,00
--   9  01/07        1  10  T1  501                 1003  V   invoice 'I'
--      item 12 Costela      KG  15 kg     1 box    20,00, billed as Alcatra
-- Return of July: 08/07, company 1, of invoice 1 (order 1): 1 box of
-- Alcatra, 10 kg, 200,00, of which 10,00 agreement discount.
--
-- October 2025: order 11 sells 10 kg of Fígado for 100,00 and the client
-- returns all of it, so the month's totals are zero.
--
-- November 2025: the IPI and freight of invoices on the order's products and
-- the payment term of orders, where an order holds a product twice:
--   12  12/11  1  10  T1  501 (FATURAR 1)  1001  V  60 DDL; invoice 'I' with a
--       discount of 15,00 and a cancelled invoice, both with lines of Linguiça
--      item 14  Linguiça Pc  PC  40 units 20 kg  10,00 (table 11,00)
--      item 15  Linguiça Pc  PC  60 units 30 kg  12,00 (table 11,00)
--      item 16  Alcatra      KG  50 kg  3 boxes  20,00 (table 22,00), not on the invoices
--   13  20/11  2  20  -   502 (FATURAR 0)  1002  V  no payment condition, no invoice
--      item 17  Fígado       KG  25 kg  2 boxes  11,00 (table 12,00)
--      item 18  Linguiça Pc  PC  10 units 5 kg   10,00 (table 11,00)
--      item 19  Linguiça Pc  PC  20 units 10 kg  10,00 (table 11,00)
-- Company 4 has no sales; GERENTE may work in companies 1, 2 and 4,
-- VENDEDOR1 in 1 and 2, nobody in 3.

INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia) VALUES
  (1, 'Frigorífico Modelo S.A.', 'Modelo'),
  (2, 'Frigorífico Modelo Filial Norte', 'Modelo Norte'),
  (3, 'Outra Empresa Ltda', 'Outra'),
  (4, 'Frigorífico Modelo Filial Sul', 'Modelo Sul');

INSERT INTO kovra.usuario_empresa (username, codigo_empresa) VALUES
  ('GERENTE', 1), ('GERENTE', 2), ('GERENTE', 4), ('VENDEDOR1', 1), ('VENDEDOR1', 2);

INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa, visualizar_regioes, visualizar_pedidos) VALUES
  (1, 'GERENTE', 1, 1, 1),
  (2, 'VENDEDOR1', 1, 0, 0);

INSERT INTO kovra_fin.grupo_regiao_venda (id_grupo_regiao_venda, descricao) VALUES
  (1, 'Grupo Sul'), (2, 'Grupo Norte'), (3, 'Grupo da Equipe');

INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome, id_grupo_regiao_venda) VALUES
  (10, 'Região Sul', 1), (20, 'Região Norte', 2), (30, 'Região Sem Grupo', NULL);

INSERT INTO kovra_fin.regiao_usuario (usuario, sequencial_regiao_venda) VALUES ('VENDEDOR1', 10);

INSERT INTO kovra_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao, id_grupo_regiao_venda) VALUES
  (1, 100, 'Equipe Cem', 1), (2, 200, 'Equipe Duzentos', 3);

INSERT INTO kovra_ven.equipe_venda_usuario (id_equipe_venda, username) VALUES (1, 'GERENTE'), (1, 'VENDEDOR1');

INSERT INTO kovra_fin.tipo_comissao (id_tipo_comissao, descricao, composicao) VALUES
  (1, 'Comissão sobre a Venda', 'V'), (2, 'Comissão Líquida', 'O');

INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome) VALUES
  (501, 501, 'Agente Quinhentos e Um'), (502, 502, 'Agente Quinhentos e Dois'), (503, 503, 'Agente Quinhentos e Três'),
  (1001, 1001, 'Rede X Matriz'), (1002, 1002, 'Rede X Loja 2'), (1003, 1003, 'Açougue Independente');

INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, id_tipo_comissao, faturar) VALUES
  (501, 501, 'Representações Quinhentos e Um Ltda', 'Agente 501', 1, 1),
  (502, 502, 'Representações Quinhentos e Dois Ltda', 'Agente 502', 2, 0),
  (503, 503, 'Representações Quinhentos e Três Ltda', 'Agente 503', 1, NULL);

INSERT INTO kovra_fin.regiao_representante (sequencial_regiao_venda, codigo_representante) VALUES
  (10, 501), (20, 502), (30, 502), (10, 503);

INSERT INTO kovra_ven.equipe_venda_membro (id_equipe_venda, codigo_representante) VALUES (1, 501), (1, 502), (2, 503);

INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, cgc_matriz) VALUES
  (1001, 1001, 'Rede X Supermercados Matriz', '11.111.111/0001-11', '11.111.111/0001-11'),
  (1002, 1002, 'Rede X Supermercados Loja 2', '11.111.111/0002-22', '11.111.111/0001-11'),
  (1003, 1003, 'Açougue Independente Ltda', '33.333.333/0001-33', NULL);

INSERT INTO kovra_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES
  (1001, 501), (1002, 502), (1003, 502), (1003, 503);

INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) VALUES
  (1, 'Venda', 'V'), (2, 'Transferência', 'R'), (3, 'Bonificação', 'B');

INSERT INTO kovra_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, prazo_medio) VALUES
  (1, 30, '30 DDL', 30), (2, 60, '60 DDL', 60);

INSERT INTO kovra_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao, aliquota_ipi) VALUES
  (1, '0201.30.00', 'Carnes sem IPI', 0), (2, '1601.00.00', 'Embutidos com IPI', 10);

INSERT INTO kovra_ven.linha (sequencial_linha, codigo_linha, descricao, sigla) VALUES
  (1, 1, 'Bovinos', 'BOV'), (2, 2, 'Suínos', 'SUI'), (3, 3, 'Miúdos', 'MIU'), (4, 4, 'Brindes', 'BRI'),
  (5, 5, 'Doze Cortes', 'DOZ');

INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_unidade_medida,
                               peso_liquido, id_classificacao_fiscal, codigo_material) VALUES
  (101, 101, 'Alcatra', 1, 'KG', 20, 1, 900101),
  (102, 102, 'Costela', 1, 'KG', 10, 1, 900102),
  (201, 201, 'Lombo', 2, 'KG', 10, 1, 900201),
  (202, 202, 'Linguiça Pacote', 2, 'PC', 0.5, 2, 900202),
  (301, 301, 'Fígado', 3, 'KG', 20, 1, 900301),
  (401, 401, 'Brinde', 4, 'UN', 1, 1, 900401);
INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_unidade_medida,
                               peso_liquido, id_classificacao_fiscal, codigo_material)
SELECT 500 + n, 500 + n, 'Corte ' || lpad(n::text, 2, '0'), 5, 'KG', 10, 1, 900500 + n
  FROM generate_series(1, 12) n;

INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, fechado, data_emissao,
                              data_faturamento, codigo_cliente, codigo_representante, sequencial_regiao_venda,
                              id_equipe_venda, sequencial_categoria_pedido, sequencial_condicao_pagamento) VALUES
  (1, 1, 1, 'F', 1, '2025-07-01', '2025-07-02 10:30', 1001, 501, 10, 1, 1, 1),
  (2, 2, 1, 'F', 1, '2025-07-09', '2025-07-10', 1002, 502, 20, NULL, 1, 2),
  (3, 3, 2, 'F', 1, '2025-07-14', '2025-07-15', 1003, 503, 10, 2, 2, 1),
  (4, 4, 1, 'F', 1, '2025-07-19', '2025-07-20', 1003, 501, 10, 1, 1, 1),
  (5, 5, 3, 'F', 1, '2025-07-04', '2025-07-05', 1001, 501, 10, 1, 1, 1),
  (6, 6, 1, 'F', 1, '2025-07-11', '2025-07-12', 1003, 501, 10, 1, 3, 1),
  (7, 7, 1, 'F', 1, '2025-07-31', '2025-08-01', 1001, 501, 10, 1, 1, 1),
  (8, 8, 2, 'F', 1, '2025-07-30', '2025-07-31', 1003, 502, 30, 2, 1, 2),
  (9, 9, 1, 'F', 1, '2025-06-30', '2025-07-01', 1003, 501, 10, 1, 1, 1),
  (10, 10, 1, 'F', 1, '2025-09-09', '2025-09-10', 1003, 502, 20, NULL, 1, 1),
  (11, 11, 1, 'F', 1, '2025-10-09', '2025-10-10', 1003, 502, 20, NULL, 1, 1),
  (12, 12, 1, 'F', 1, '2025-11-11', '2025-11-12 16:45', 1001, 501, 10, 1, 1, 2),
  (13, 13, 2, 'F', 1, '2025-11-19', '2025-11-20', 1002, 502, 20, NULL, 1, NULL);

INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
                                   quantidade, quantidade_expedido, quantidade_peso, valor_unitario,
                                   valor_unitario_tabela, desconto_contratual, sequencial_produto_faturamento) VALUES
  (1, 1, 101, 'P', 100, 5, 100, 20, 22, 5, NULL),
  (2, 1, 202, 'U', 100, 100, 50, 10, 11, 0, NULL),
  (3, 2, 101, 'P', 50, 2, 50.006, 30, 32, 10, NULL),
  (4, 2, 301, 'P', 20, 1, 20, 10, 10, 0, NULL),
  (5, 3, 201, 'P', 40, 4, 40, 15, 15, 0, NULL),
  (6, 4, 102, 'P', 10, 1, 10, 25, 25, 0, NULL),
  (7, 5, 201, 'P', 1000, 50, 1000, 10, 10, 0, NULL),
  (8, 6, 401, 'U', 10, 10, NULL, 0, 0, 0, NULL),
  (9, 6, 102, 'P', 30, 3, 30, 20, 20, 0, NULL),
  (10, 7, 101, 'P', 500, 20, 500, 20, 20, 0, NULL),
  (11, 8, 301, 'P', 10, 1, 10, 12, 12, 0, NULL),
  (12, 9, 102, 'P', 15, 1, 15, 20, 20, 0, 101),
  (13, 11, 301, 'P', 10, 1, 10, 10, 10, 0, NULL),
  (14, 12, 202, 'U', 40, 40, 20, 10, 11, 0, NULL),
  (15, 12, 202, 'U', 60, 60, 30, 12, 11, 0, NULL),
  (16, 12, 101, 'P', 50, 3, 50, 20, 22, 0, NULL),
  (17, 13, 301, 'P', 25, 2, 25, 11, 12, 0, NULL),
  (18, 13, 202, 'U', 10, 10, 5, 10, 11, 0, NULL),
  (19, 13, 202, 'U', 20, 20, 10, 10, 11, 0, NULL);
-- Order 10: twelve cuts of 120, 110, ... 10 kg at 10,00.
INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
                                   quantidade, quantidade_expedido, quantidade_peso, valor_unitario,
                                   valor_unitario_tabela, desconto_contratual)
SELECT 100 + n, 10, 500 + n, 'P', (13 - n) * 10, 13 - n, (13 - n) * 10, 10, 10, 0
  FROM generate_series(1, 12) n;

INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, sequencial_pedido, codigo_cliente, nr_nf, serie,
                                  data_emissao, situacao) VALUES
  (1, 1, 1, 1001, 1, '1', '2025-07-02', 'I'),
  (3, 2, 3, 1003, 3, '1', '2025-07-15', 'I'),
  (4, 1, 4, 1003, 4, '1', '2025-07-20', 'C'),
  (5, 3, 5, 1001, 5, '1', '2025-07-05', 'I'),
  (6, 1, 6, 1003, 6, '1', '2025-07-12', 'I'),
  (7, 1, 7, 1001, 7, '1', '2025-08-01', 'I'),
  (9, 1, 9, 1003, 9, '1', '2025-07-01', 'I'),
  (11, 1, 11, 1003, 11, '1', '2025-10-10', 'I'),
  (12, 1, 12, 1001, 12, '1', '2025-11-12', 'I'),
  (13, 1, 12, 1001, 13, '1', '2025-11-12', 'C');

INSERT INTO kovra_mat.nota_saida_desconto (id_nota_saida_desconto, sequencial_nota_saida, descricao, valor) VALUES
  (1, 1, 'Desconto comercial', 20), (2, 1, 'Abatimento de avaria', 10), (3, 12, 'Desconto comercial', 15);

-- The invoice lines carry their IPI and freight, which the sale value adds to
-- the IPI at the fiscal class's rate.
INSERT INTO kovra_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto,
                                          sequencial_item_pedido, quantidade, peso, valor_unitario, valor_total,
                                          valor_ipi, valor_frete) VALUES
  (1, 1, 101, 1, 5, 100, 20, 2000, 0, 0),
  (2, 1, 202, 2, 100, 50, 10, 1000, 100, 5),
  (3, 3, 201, 5, 4, 40, 15, 600, 0, 0),
  (9, 9, 101, 12, 1, 15, 20, 300, 0, 0),
  (12, 12, 202, 14, 40, 20, 10, 400, 40, 3),
  (13, 12, 202, 15, 60, 30, 12, 720, 72, 2),
  (14, 13, 202, 14, 40, 20, 10, 400, 1, 1);

INSERT INTO kovra_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, tipo_entrada, numero_nota, serie, data_emissao,
                                    data_livro, codigo_cliente, sequencial_nota_saida, valor_total) VALUES
  (1, 1, 'D', 7001, '1', '2025-07-07', '2025-07-08', 1001, 1, 200),
  (2, 1, 'D', 7002, '1', '2025-10-14', '2025-10-15', 1003, 11, 100);

INSERT INTO kovra_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade_item,
                                    peso_item, valor_unitario_item, valor_total_item, valor_desconto_financeiro) VALUES
  (1, 1, 900101, 1, 10, 20, 200, 10),
  (2, 2, 900301, 1, 10, 10, 100, 0);
