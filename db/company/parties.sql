-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE PUNTOS_REDENCION (
  PTRE_ID       BIGINT NOT NULL,
  PTRE_NUMERO   VARCHAR(20),
  CONSTRAINT PK_PUNTOS_REDENCION PRIMARY KEY (PTRE_ID)
);

CREATE TABLE CRM_EVENTOS (
  CREV_ID       BIGINT NOT NULL,
  EVEN_PREF     VARCHAR(10),
  EVEN_NUMERO   VARCHAR(20),
  CONSTRAINT PK_CRM_EVENTOS PRIMARY KEY (CREV_ID)
);
