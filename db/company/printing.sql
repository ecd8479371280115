-- Company database, sales invoices: what the login reads for the day-close checks.

CREATE TABLE FACTURAS (
  FACT_ID          BIGINT NOT NULL,
  FACT_FECHA       DATE,
  PTVT_ID          INTEGER,
  PREF_PRE         VARCHAR(10),
  FACT_NUMERO      VARCHAR(20),
  TERC_NIT         VARCHAR(20),
  FACT_NOMCLIENTE  VARCHAR(120),
  CONSTRAINT PK_FACTURAS PRIMARY KEY (FACT_ID)
);
