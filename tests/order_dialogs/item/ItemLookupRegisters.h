#pragma once

// The registers the item dialog's lookups read on top of the seeded order
// registers: two sales orders (one of each product), three slaughter
// destinations (one inactive), the material's conversion unit and two FIFO
// campaigns of the product (July, the orders' month, and August).
inline const char *const itemLookupRegisters =
    "INSERT INTO kovra_ven.ordem_venda (id_ordem_venda, descricao) VALUES (10, 'OV Dez'), (11, 'OV Onze'); "
    "INSERT INTO kovra_ven.ordem_venda_item (id_ordem_venda, sequencial_produto) VALUES (10, 1), (11, 2); "
    "INSERT INTO kovra_pec.destino_abate (id_destino_abate, descricao, sigla, ativo) VALUES "
    "  (1, 'Europa', 'EU', 1), (2, 'China', 'CN', 0), (3, 'Chile', 'CL', NULL); "
    "INSERT INTO kovra_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('CX', 'Caixa'), ('PC', 'Peça') "
    "  ON CONFLICT DO NOTHING; "
    "INSERT INTO kovra_mat.conversao_unidade (codigo_material, unidade_medida_conversao) VALUES (900001, 'CX'); "
    "INSERT INTO kovra_ven.campanha_fifo (id_campanha_fifo, codigo_empresa, descricao, data_vigencia_inicial, "
    "  data_vigencia_final) VALUES (1, 1, 'Camp Julho', DATE '2025-07-01', DATE '2025-07-31'), "
    "  (2, 1, 'Camp Agosto', DATE '2025-08-01', DATE '2025-08-31'); "
    "INSERT INTO kovra_ven.campanha_fifo_item (id_campanha_fifo, sequencial_produto, preco) VALUES (1, 1, 30), (2, 1, 29)";
