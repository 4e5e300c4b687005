-- Schema KOVRA_RH: staff and their screen rights.

-- KOVRA_RH.FUNCIONARIO: one row per database user (USERNAME as USER returns
-- it, upper case). Rights are flags: 1 grants.
CREATE TABLE kovra_rh.funcionario (
  id_funcionario               numeric(10) NOT NULL CONSTRAINT pk_funcionario PRIMARY KEY,
  username                     varchar(30) NOT NULL CONSTRAINT uk_funcionario_username UNIQUE,
  codigo_empresa               numeric(10)          -- the user's company when the session names none
                               CONSTRAINT fk_funcionario_empresa REFERENCES kovra_fis.empresa,
  visualizar_regioes           numeric(1)  DEFAULT 0, -- 1 every sales region, 0 the user's own (KOVRA_FIN.REGIAO_USUARIO)
  visualizar_pedidos           numeric(1)  DEFAULT 0, -- 1 orders of every sales team
  visualiza_pedidos_usuario    numeric(1)  DEFAULT 0, -- 1 only the orders the user typed
  alterar_pedidos              numeric(1)  DEFAULT 0,
  altera_pedido_aprovado       numeric(1)  DEFAULT 0,
  cancelar_pedido              numeric(1)  DEFAULT 0,
  permite_liberar_preco_venda  numeric(1)  DEFAULT 0,
  permite_cliente_dev_romaneio numeric(1)  DEFAULT 0  -- clients with overdue titles may enter a loading list
);
-- A user reads rights, never grants them.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kovra_rh.funcionario FROM "KOVRA_USER";
