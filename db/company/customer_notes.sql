-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE NOTAS_DEBITO_CLIENTES (
  NDCL_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  NDCL_NUMERO   VARCHAR(20),
  CONSTRAINT PK_NOTAS_DEBITO_CLIENTES PRIMARY KEY (NDCL_ID)
);

CREATE TABLE NOTAS_CREDITO_CLIENTES (
  NCCL_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  NCCL_NUMERO   VARCHAR(20),
  CONSTRAINT PK_NOTAS_CREDITO_CLIENTES PRIMARY KEY (NCCL_ID)
);
