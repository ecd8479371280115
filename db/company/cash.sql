-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE TRASLADOS_CAJA (
  TRCJ_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  TRCJ_NUMERO   VARCHAR(20),
  CONSTRAINT PK_TRASLADOS_CAJA PRIMARY KEY (TRCJ_ID)
);

CREATE TABLE ARQUEO_CAJA (
  ARQC_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  ARQC_NUMERO   VARCHAR(20),
  CONSTRAINT PK_ARQUEO_CAJA PRIMARY KEY (ARQC_ID)
);
