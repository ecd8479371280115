-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE CAMBIO_COSTO (
  CACO_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  CACO_NUMERO   VARCHAR(20),
  CONSTRAINT PK_CAMBIO_COSTO PRIMARY KEY (CACO_ID),
  CONSTRAINT UQ_CAMBIO_COSTO UNIQUE (PREF_PRE, CACO_NUMERO)
);

-- The price lists the login offers.

CREATE TABLE LISTA_PRECIOS (
  LIPR_COD     INTEGER NOT NULL,
  LIPR_NOM     VARCHAR(60),
  LIPR_FECINI  DATE,
  LIPR_FECFIN  DATE,
  SUCU_ID      INTEGER DEFAULT 0,
  CONSTRAINT PK_LISTA_PRECIOS PRIMARY KEY (LIPR_COD)
);

-- The price lists a user may sell with, when lists are filtered by user.
CREATE TABLE LISTAPRE_USUARIOS (
  LIPR_COD  INTEGER NOT NULL,
  USER_COD  VARCHAR(31) NOT NULL,
  CONSTRAINT PK_LISTAPRE_USUARIOS PRIMARY KEY (LIPR_COD, USER_COD)
);
