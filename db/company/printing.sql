-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE FACTURAS (
  FACT_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  FACT_NUMERO   VARCHAR(20),
  CONSTRAINT PK_FACTURAS PRIMARY KEY (FACT_ID)
);
