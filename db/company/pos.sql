-- Company database, point-of-sale tickets: what the login reads to find a ticket left open.

-- A ticket; FACT_UUID names the sales invoice the database made of it once it was closed.
CREATE TABLE FACTURAS_POS (
  FACT_ID          BIGINT NOT NULL,
  FACT_FECHA       DATE,
  PTVT_ID          INTEGER,
  TERC_NIT         VARCHAR(20),
  FACT_NOMCLIENTE  VARCHAR(120),
  FACT_TOTAL       NUMERIC(18,2) DEFAULT 0,
  FACT_ANULADO     CHAR(1) DEFAULT 'N',
  FACT_UUID        VARCHAR(60),
  CONSTRAINT PK_FACTURAS_POS PRIMARY KEY (FACT_ID)
);

CREATE TABLE FACTURAS_POS_DETALLE (
  FACT_ID     BIGINT NOT NULL,
  FADE_ITEM   INTEGER NOT NULL,
  ARTI_COD    VARCHAR(20),
  FADE_CANT   NUMERIC(18,4),
  FADE_TOTAL  NUMERIC(18,2),
  CONSTRAINT PK_FACTURAS_POS_DETALLE PRIMARY KEY (FACT_ID, FADE_ITEM)
);

-- Supervisor keys of a point of sale, used when a key setting says "PREGUNTAR": type 1 returns, 2 closing.
-- The program only creates the row (empty key); an administrator sets AUPO_CLAVE.
CREATE TABLE AUTORIZACIONES_POS (
  AUPO_PTOVTA  INTEGER NOT NULL,
  AUPO_TIPO    SMALLINT NOT NULL,
  AUPO_CLAVE   VARCHAR(100),
  CONSTRAINT PK_AUTORIZACIONES_POS PRIMARY KEY (AUPO_PTOVTA, AUPO_TIPO),
  CONSTRAINT CK_AUTORIZACIONES_POS_TIPO CHECK (AUPO_TIPO IN (1, 2))
);

-- @procedures
-- PUNTO_VENTA belongs to a script loaded after this one, so its key is referenced once every table exists.
ALTER TABLE AUTORIZACIONES_POS ADD CONSTRAINT FK_AUTORIZACIONES_POS_PTVT
  FOREIGN KEY (AUPO_PTOVTA) REFERENCES PUNTO_VENTA (PTVT_ID);
