-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE CAMBIO_COSTO (
  CACO_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  CACO_NUMERO   VARCHAR(20),
  CONSTRAINT PK_CAMBIO_COSTO PRIMARY KEY (CACO_ID)
);
