-- KOVRA_VEN.V_DEVOLUCAO_VENDA: sales returns, one row per line of a return
-- entry invoice, with the order, product, line, category and parties of the
-- sale it returns. Amounts are positive: QUANTIDADE units or boxes,
-- DEVOLUCAO_PESO kg, DEVOLUCAO_VENDA the returned value,
-- DESCONTO_FINANCEIRO_DEVOLUCAO its agreement-discount part. DATA_LIVRO is the
-- day the return was booked. ID_GRUPO_REGIAO_VENDA is the sales group of the
-- order's region, else of its team.
CREATE VIEW kovra_ven.v_devolucao_venda AS
SELECT ne.sequencial_nota_entrada,
       ie.codigo_material,
       ne.numero_nota,
       ne.serie,
       ne.data_livro,
       ne.codigo_empresa,
       pe.sequencial_pedido,
       pe.numero_pedido,
       pe.data_emissao,
       pe.sequencial_categoria_pedido,
       cp.operacao,
       pe.sequencial_regiao_venda,
       pe.id_equipe_venda,
       ev.codigo_equipe_venda,
       coalesce(rv.id_grupo_regiao_venda, ev.id_grupo_regiao_venda) AS id_grupo_regiao_venda,
       pe.codigo_representante,
       re.razao_social AS razao_social_representante,
       pe.codigo_cliente,
       cl.razao_social AS razao_social_cliente,
       cl.cgc AS cgc_cliente,
       pr.sequencial_produto,
       pr.codigo_produto,
       pr.descricao AS descricao_produto,
       pr.codigo_unidade_medida,
       li.sequencial_linha,
       li.codigo_linha,
       li.descricao AS descricao_linha,
       ie.quantidade_item AS quantidade,
       ie.peso_item AS devolucao_peso,
       ie.valor_total_item AS devolucao_venda,
       ie.valor_desconto_financeiro AS desconto_financeiro_devolucao
  FROM kovra_mat.item_entrada ie
  JOIN kovra_mat.nota_entrada ne ON ne.sequencial_nota_entrada = ie.sequencial_nota_entrada
  JOIN kovra_mat.nota_saida ns ON ns.sequencial_nota_saida = ne.sequencial_nota_saida
  JOIN kovra_ven.pedido pe ON pe.sequencial_pedido = ns.sequencial_pedido
  JOIN kovra_ven.categoria_pedido cp ON cp.sequencial_categoria_pedido = pe.sequencial_categoria_pedido
  JOIN kovra_fin.regiao_venda rv ON rv.sequencial_regiao_venda = pe.sequencial_regiao_venda
  LEFT JOIN kovra_ven.equipe_venda ev ON ev.id_equipe_venda = pe.id_equipe_venda
  JOIN kovra_fin.representante re ON re.codigo_representante = pe.codigo_representante
  JOIN kovra_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
  JOIN kovra_ven.produto pr ON pr.codigo_material = ie.codigo_material
  JOIN kovra_ven.linha li ON li.sequencial_linha = pr.sequencial_linha
 WHERE ne.tipo_entrada = 'D';
