-- Data of the partner-service client tests, loaded into each fresh test
-- database: a company with its electronic-invoice settings, cities, clients,
-- and an order paid by card with the checkout API's configuration. Endpoints
-- (hosts, ports, URLs) are set by each test, once its loopback servers run.

INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf)
VALUES (1, 'FRIGORIFICO TESTE LTDA', 'FRIGOTESTE', '11.222.333/0001-81', 'GO');
INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa) VALUES (1, 'VENDEDOR1', 1);

INSERT INTO kovra_nfe.parametros (codigo_empresa, edoc_grupo, edoc_usuario, edoc_senha, mensageiro)
VALUES (1, 'grupo1', 'edoc-usuario', 'edoc-senha-secreta', 'M');

-- The same national city code in two states: the lookup by code must keep to
-- the registration's state.
INSERT INTO kovra_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES
  (1, 1, 'GOIÂNIA', 'GO', 5208707),
  (2, 2, 'CIDADE DE OUTRA UF', 'SP', 5208707);
SELECT setval('kovra_fin.sq_cidade', 100);

INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, tipo_pessoa) VALUES
  (1, 1, 'ATACADO DO CENTRO LTDA', 'J'),
  (2, 2, 'AGENTE DE VENDAS', 'F');
INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, tipo_pessoa, uf, inscricao_estadual) VALUES
  (10, 1, 'ATACADO DO CENTRO LTDA', '22.333.444/0001-55', 'J', 'GO', '10.111.222-3');

INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (1, 'CENTRO-OESTE');
INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social) VALUES (1, 2, 'AGENTE DE VENDAS');
INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) VALUES (1, 'VENDA', 'V');
INSERT INTO kovra_ven.linha (sequencial_linha, codigo_linha, descricao) VALUES (1, 1, 'BOVINOS');
INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_unidade_medida, peso_liquido) VALUES
  (1, 1001, 'PICANHA BOVINA RESFRIADA PECA', 1, 'KG', 1),
  (2, 1002, 'LINGUICA TOSCANA', 1, 'CX', 5);

-- The card checkout API. The stored URL ends with "/", which the gateway drops.
INSERT INTO kovra_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, token, validade_token)
VALUES (1, 'CIELO CHECKOUT', NULL, 'cielo-cliente-id', 'cielo-segredo-123', 'token-antigo-xyz',
        CAST(statement_timestamp() AS timestamp(0)) + interval '1 hour');
INSERT INTO kovra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (1, 1, 'Token', 'oauth2/token'),
  (2, 1, 'CriarLinkPagamento', 'products'),
  (3, 1, 'AtualizarLinkPagamento', 'products'),
  (4, 1, 'ConsultarLinkPagamento', 'products'),
  (5, 1, 'ExcluirLinkPagamento', 'products'),
  (6, 1, 'ConsultarPagamentoIDLink', 'products'),
  (7, 1, 'ConsultarPagamentoCheckoutOrderNumber', 'orders'),
  (8, 1, 'CapturarTransacao', 'orders'),
  (9, 1, 'CancelarTransacao', 'orders');

INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo_integracao_api, id_integracao_api, perc_pre_autorizacao) VALUES
  (1, 'CARTAO DE CREDITO', 1, 1, 10),
  (2, 'BOLETO', 0, NULL, NULL);

-- Order 100 by card: 10 kg of picanha at 39.90 and 4 boxes of 5 kg at 120.00;
-- 879.00 plus the species' 10 % pre-authorisation share: 966.90.
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, data_emissao, data_entrega,
                              codigo_cliente, codigo_representante, sequencial_regiao_venda, sequencial_categoria_pedido,
                              id_especie_cobranca) VALUES
  (100, 5001, 1, 'A', DATE '2024-03-01', DATE '2024-03-05', 10, 1, 1, 1, 1),
  (101, 5002, 1, 'A', DATE '2024-03-01', DATE '2024-03-05', 10, 1, 1, 1, 2);
INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
                                   quantidade, valor_unitario) VALUES
  (1, 100, 1, 'P', 10, 39.90),
  (2, 100, 2, 'U', 4, 120.00);
