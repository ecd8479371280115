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

-- Registers and points of sale, as the login and the main window read them.

CREATE TABLE CAJAS (
  CAJA_ID      INTEGER NOT NULL,
  CAJA_NOMBRE  VARCHAR(60),
  CONSTRAINT PK_CAJAS PRIMARY KEY (CAJA_ID)
);

-- A point of sale: its register, warehouse, invoice prefixes, last Z close and the serial devices
-- (cash drawer and scale) of its till.
CREATE TABLE PUNTO_VENTA (
  PTVT_ID            INTEGER NOT NULL,
  PTVT_NOM           VARCHAR(60),
  PTVT_RESP          VARCHAR(60),
  PTVT_COLOR         VARCHAR(20),
  PTVT_ACTIVO        CHAR(1) DEFAULT 'S',
  SUCU_ID            INTEGER DEFAULT 0,
  CAJA_ID            INTEGER,
  PTVT_CAJACIERRE    INTEGER,
  PTVT_CAJADIF       INTEGER,
  BODE_COD           VARCHAR(10),
  PREF_PRE           VARCHAR(10),
  PTVT_PREFCNT       VARCHAR(10),
  PTVT_CONTINGENCIA  CHAR(1) DEFAULT 'N',
  PTVT_FECCIE        DATE,
  TERC_NIT           VARCHAR(20),
  PTVT_MONPTO        VARCHAR(40),
  PTVT_BALPTO        VARCHAR(40),
  PTVT_BALLONC       INTEGER DEFAULT 0,
  PTVT_BALPOSP       INTEGER DEFAULT 0,
  PTVT_BALLEE        CHAR(1) DEFAULT 'N',
  PTVT_BALINVERT     VARCHAR(10),
  PTVT_BALCAR        VARCHAR(10),
  PTVT_BALLPESO      INTEGER DEFAULT 0,
  PTVT_BALOPOS       CHAR(1) DEFAULT 'N',
  PTVT_BALFACTOR     NUMERIC(18,6),
  CONSTRAINT PK_PUNTO_VENTA PRIMARY KEY (PTVT_ID)
);

-- Payment methods (FOPA_ID 1 = cash). FOPA_CARTERA 'S': the amount paid with it stays owed as a receivable;
-- FOPA_CODDIAN: the DIAN payment means it is reported as.
CREATE TABLE FORMAS_PAGO (
  FOPA_ID       INTEGER NOT NULL,
  FOPA_NOM      VARCHAR(30) NOT NULL,
  FOPA_CODDIAN  VARCHAR(3),
  FOPA_CARTERA  CHAR(1) DEFAULT 'N',
  FOPA_ACTIVO   CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_FORMAS_PAGO PRIMARY KEY (FOPA_ID)
);

-- Invoices look a method up by its name.
CREATE INDEX IX_FORMAS_PAGO_NOM ON FORMAS_PAGO (FOPA_NOM);

-- The DIAN's payment means (10 cash, 48 credit card, ...).
CREATE TABLE MEDIOS_PAGO_DIAN (
  MEPA_ID      VARCHAR(3) NOT NULL,
  MEPA_NOMBRE  VARCHAR(100) NOT NULL,
  CONSTRAINT PK_MEDIOS_PAGO_DIAN PRIMARY KEY (MEPA_ID)
);
