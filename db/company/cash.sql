-- Company database: document tables of this area, for now with the id, prefix and number that
-- the shared numbering services read; the documents' own work completes them.

CREATE TABLE TRASLADOS_CAJA (
  TRCJ_ID       BIGINT NOT NULL,
  PREF_PRE      VARCHAR(10),
  TRCJ_NUMERO   VARCHAR(20),
  CONSTRAINT PK_TRASLADOS_CAJA PRIMARY KEY (TRCJ_ID),
  CONSTRAINT UQ_TRASLADOS_CAJA UNIQUE (PREF_PRE, TRCJ_NUMERO)
);

-- Registers and points of sale, as the login and the main window read them.

-- CAJA_VRALERTA: cash amount from which the sale window asks for a transfer; CAJA_VRBLOQUEO: from which
-- it stops selling (0 = none); CAJA_FPBCO: the bank given to the register's automatic payment lines.
CREATE TABLE CAJAS (
  CAJA_ID         INTEGER NOT NULL,
  CAJA_NOMBRE     VARCHAR(60),
  CAJA_VRALERTA   NUMERIC(18,4) DEFAULT 0,
  CAJA_VRBLOQUEO  NUMERIC(18,4) DEFAULT 0,
  CAJA_FPBCO      VARCHAR(2),
  CONSTRAINT PK_CAJAS PRIMARY KEY (CAJA_ID)
);

-- A point of sale: its register, warehouse, invoice prefixes, last Z close and the serial devices
-- (cash drawer and scale) of its till. PTVT_CONTINGENCIA 'S': it invoices on its contingency prefix
-- PTVT_PREFCNT; PTVT_BLOQFE 'S': electronic invoicing is blocked after a failed send; PTVT_ADMIN: the
-- user told when its register holds too much cash.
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
  PTVT_BLOQFE        CHAR(1) DEFAULT 'N',
  -- 'S': the decree-2799 VAT of the articles flagged for it comes off the ticket's total.
  PTVT_DEC2799       CHAR(1) DEFAULT 'N',
  PTVT_ADMIN         VARCHAR(31),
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
-- FOPA_CODDIAN: the DIAN payment means it is reported as; FOPA_RECARGO: surcharge percentage on prices.
CREATE TABLE FORMAS_PAGO (
  FOPA_ID       INTEGER NOT NULL,
  FOPA_NOM      VARCHAR(30) NOT NULL,
  FOPA_CODDIAN  VARCHAR(3),
  FOPA_CARTERA  CHAR(1) DEFAULT 'N',
  FOPA_ACTIVO   CHAR(1) DEFAULT 'S',
  FOPA_RECARGO  NUMERIC(9,4) DEFAULT 0,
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

-- Money that entered (positive) or left (negative) a register, one row per payment form of a document;
-- written by the documents that move money. A register's cash is the sum of its cash rows (FOPA_ID 1).
CREATE GENERATOR GEN_MOVIMIENTO_CAJA;
CREATE TABLE MOVIMIENTO_CAJA (
  MVCJ_ID      BIGINT NOT NULL,
  CAJA_ID      INTEGER NOT NULL,
  MVCJ_FECHA   DATE NOT NULL,
  TIDO_COD     INTEGER NOT NULL,
  MVCJ_IDDOC   BIGINT NOT NULL,
  FOPA_ID      INTEGER NOT NULL,
  MVCJ_VALOR   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_MOVIMIENTO_CAJA PRIMARY KEY (MVCJ_ID),
  CONSTRAINT FK_MOVIMIENTO_CAJA FOREIGN KEY (CAJA_ID) REFERENCES CAJAS (CAJA_ID)
);
CREATE INDEX IX_MOVIMIENTO_CAJA ON MOVIMIENTO_CAJA (CAJA_ID, FOPA_ID, MVCJ_FECHA);

-- @procedures

SET TERM ^ ;

CREATE TRIGGER MOVIMIENTO_CAJA_BI FOR MOVIMIENTO_CAJA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.MVCJ_ID IS NULL) THEN NEW.MVCJ_ID = GEN_ID(GEN_MOVIMIENTO_CAJA, 1);
END^

-- The cash of a register before a date (the end of the previous day).
CREATE PROCEDURE SALDO_EN_EFECTIVO (CAJA INTEGER, FECHA DATE)
RETURNS (SALDO NUMERIC(18,4))
AS
BEGIN
  SELECT COALESCE(SUM(MVCJ_VALOR), 0) FROM MOVIMIENTO_CAJA
   WHERE CAJA_ID = :CAJA AND FOPA_ID = 1 AND MVCJ_FECHA < :FECHA
    INTO :SALDO;
  SUSPEND;
END^

SET TERM ; ^
