-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE DEVOLUCIONES_VENTAS (
  DEVT_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  DEVT_NUMERO   VARCHAR(20),
  CONSTRAINT PK_DEVOLUCIONES_VENTAS PRIMARY KEY (DEVT_ID),
  CONSTRAINT UQ_DEVOLUCIONES_VENTAS UNIQUE (PREF_PRE, DEVT_NUMERO)
);
