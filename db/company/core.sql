-- Company database, core services: settings and the descriptions of field names.

CREATE TABLE CONFIGURACION (
  CONF_MODULO     VARCHAR(20) NOT NULL,
  CONF_CATEGORIA  VARCHAR(20) NOT NULL,
  CONF_PROPIEDAD  VARCHAR(100) NOT NULL,
  CONF_VALOR      VARCHAR(100),
  CONSTRAINT PK_CONFIGURACION PRIMARY KEY (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)
);

-- Description of a column for the messages of the error handler.
CREATE TABLE NOMBRES_CAMPOS (
  NOMBRE       VARCHAR(31) NOT NULL,
  DESCRIPCION  VARCHAR(100),
  CONSTRAINT PK_NOMBRES_CAMPOS PRIMARY KEY (NOMBRE)
);

CREATE TABLE TIPO_DOCUMENTO (
  TIDO_COD       INTEGER NOT NULL,
  TIDO_NOMCORTO  VARCHAR(20),
  TIDO_NOMLARGO  VARCHAR(60),
  CONSTRAINT PK_TIPO_DOCUMENTO PRIMARY KEY (TIDO_COD)
);

-- Prefixes of each document type; PREF_ACTUAL is the prefix's current number, advanced by the database.
CREATE TABLE PREFIJOS (
  TIDO_COD      INTEGER NOT NULL,
  PREF_PRE      VARCHAR(10) NOT NULL,
  PREF_NOMBRE   VARCHAR(60),
  PREF_AUTO     CHAR(1) DEFAULT 'S',
  PREF_ACTUAL   VARCHAR(20) DEFAULT '000000',
  PREF_IVAINC   CHAR(1) DEFAULT 'N',
  PREF_ACTIVO   CHAR(1) DEFAULT 'S',
  PREF_DEC1818  CHAR(1) DEFAULT 'N',
  SUCU_ID       INTEGER DEFAULT 0,
  CONSTRAINT PK_PREFIJOS PRIMARY KEY (TIDO_COD, PREF_PRE)
);

-- Numbering authorisation of a prefix and number range (and, for electronic documents, its provider).
CREATE TABLE AUTORIZACIONES (
  TIDO_COD           INTEGER NOT NULL,
  PREF_PRE           VARCHAR(10) NOT NULL,
  AUTO_NUMERO        VARCHAR(20) NOT NULL,
  AUTO_FECHA         DATE,
  AUTO_VENCE         DATE,
  AUTO_INICIAL       VARCHAR(20),
  AUTO_FINAL         VARCHAR(20),
  AUTO_ITEMS         INTEGER DEFAULT 0,
  AUTO_CONTADO       CHAR(1) DEFAULT 'N',
  SUCU_ID            INTEGER,
  AUTO_CONTINGENCIA  CHAR(1) DEFAULT 'N',
  -- The electronic-invoicing provider of the range: its code (empty with both tokens: the client
  -- library), the company's token and password at the provider, the service's address, whether the
  -- program renders the invoice's PDF itself ('S') and the provider's template for it.
  AUTO_ARCHFE        VARCHAR(60),
  AUTO_TOKENEMP      VARCHAR(255),
  AUTO_TOKENPSW      VARCHAR(100),
  AUTO_URL           VARCHAR(255),
  AUTO_REPGRA        CHAR(1) DEFAULT 'N',
  AUTO_RGPLAN        VARCHAR(10),
  -- Point-of-sale prefixes: the amount above which a ticket moves to the electronic prefix AUTO_PREFFE,
  -- the prefix of the cash receipts of its sales, and the cash customer it invoices.
  AUTO_TOPEFE        NUMERIC(18,4),
  AUTO_PREFFE        VARCHAR(10),
  AUTO_PREFRDC       VARCHAR(10),
  AUTO_NITCONTADO    VARCHAR(20),
  CONSTRAINT PK_AUTORIZACIONES PRIMARY KEY (TIDO_COD, PREF_PRE, AUTO_NUMERO)
);

-- The company's own record of each user (working defaults); rights are in ACCESO_USUARIO.
CREATE TABLE USUARIO (
  USER_COD         VARCHAR(31) NOT NULL,
  USER_ANOCNT      INTEGER,
  USER_PERCNT      INTEGER,
  SUCU_ID          INTEGER DEFAULT 0,
  USER_EMAIL       VARCHAR(100),
  USER_MAILSERVER  VARCHAR(100),
  USER_MAILUSER    VARCHAR(100),
  USER_MAILPASS    VARCHAR(200),
  VEND_COD         VARCHAR(10),
  CAJA_ID          INTEGER,
  ENTG_ID          INTEGER,
  PTVT_ID          INTEGER,
  COCI_ID          INTEGER,
  COND_NIT         VARCHAR(20),
  CONSTRAINT PK_USUARIO PRIMARY KEY (USER_COD)
);

CREATE TABLE ACCESO_USUARIO (
  USER_COD     VARCHAR(31) NOT NULL,
  ACUS_MODULO  VARCHAR(20) NOT NULL,
  ACUS_OPCION  INTEGER NOT NULL,
  ACUS_SI      CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_ACCESO_USUARIO PRIMARY KEY (USER_COD, ACUS_MODULO, ACUS_OPCION)
);

CREATE GENERATOR GEN_AUDITORIA;

CREATE TABLE AUDITORIA (
  AUDI_ID       BIGINT NOT NULL,
  TIDO_COD      INTEGER,
  AUDI_IDDOC    BIGINT,
  AUDI_OPER     CHAR(1),
  AUDI_RAZON    VARCHAR(255),
  AUDI_USUARIO  VARCHAR(31),
  AUDI_FECHA    DATE,
  AUDI_HORA     TIME,
  AUDI_COD      VARCHAR(40),
  CONSTRAINT PK_AUDITORIA PRIMARY KEY (AUDI_ID)
);

-- The audit rows of one document (its void reason, its history; who registered it and when, on its
-- print).
CREATE INDEX IX_AUDITORIA_DOCUMENTO ON AUDITORIA (TIDO_COD, AUDI_IDDOC);

-- ---- Exchange rates and database revision (login and main window) ---------------------------------

CREATE TABLE TIPOS_MONEDA (
  TIMO_COD     INTEGER NOT NULL,
  TIMO_NOMBRE  VARCHAR(60),
  TIMO_CODISO  VARCHAR(3),
  CONSTRAINT PK_TIPOS_MONEDA PRIMARY KEY (TIMO_COD)
);

CREATE GENERATOR GEN_TASA_CAMBIO;

-- One rate per currency and date: local currency units per unit of the foreign currency, exact to the
-- six decimals it is entered with.
CREATE TABLE TASA_CAMBIO_MONEDA (
  TACA_ID     INTEGER NOT NULL,
  TACA_FECHA  DATE NOT NULL,
  TIMO_COD    INTEGER NOT NULL,
  TACA_VALOR  NUMERIC(18,6),
  CONSTRAINT PK_TASA_CAMBIO_MONEDA PRIMARY KEY (TACA_ID),
  CONSTRAINT UQ_TASA_CAMBIO_MONEDA UNIQUE (TIMO_COD, TACA_FECHA),
  CONSTRAINT FK_TASA_CAMBIO_MONEDA FOREIGN KEY (TIMO_COD) REFERENCES TIPOS_MONEDA (TIMO_COD)
);

-- Date of the database's last structural revision, shown in the main window.
CREATE TABLE REVISION (
  REVI_FECHA  DATE
);

-- Branches of the company: a user who works for one prints its name, address and telephones on documents.
CREATE TABLE SUCURSALES (
  SUCU_ID         INTEGER NOT NULL,
  SUCU_NOMBRE     VARCHAR(60) NOT NULL,
  SUCU_DIRECCION  VARCHAR(100),
  SUCU_TELEFONOS  VARCHAR(60),
  CONSTRAINT PK_SUCURSALES PRIMARY KEY (SUCU_ID)
);

-- Instant messages between users (MENS_DESTINO a user code, or "Todos"); the database fills the id, the
-- author and the moment sent.
CREATE GENERATOR GEN_MENSAJERIA;

CREATE TABLE MENSAJERIA (
  MENS_ID          BIGINT NOT NULL,
  MENS_AUTOR       VARCHAR(31),
  MENS_DESTINO     VARCHAR(31),
  MENS_MENSAJE     VARCHAR(1024),
  MENS_NIVEL       SMALLINT DEFAULT 3,
  MENS_FECHA       DATE,
  MENS_HORA        TIME,
  MENS_LEIDO       CHAR(1) DEFAULT 'N',
  MENS_FECLEIDO    DATE,
  MENS_HORALEIDO   TIME,
  MENS_RESPUESTA   BIGINT DEFAULT 0,
  CONSTRAINT PK_MENSAJERIA PRIMARY KEY (MENS_ID)
);

-- The unread messages of a user are polled every few seconds.
CREATE INDEX IX_MENSAJERIA_DESTINO ON MENSAJERIA (MENS_DESTINO, MENS_LEIDO);

-- @procedures

SET TERM ^ ;

-- Every audit row gets its id, the moment and the connected user from the database itself.
CREATE TRIGGER AUDITORIA_BI FOR AUDITORIA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.AUDI_ID IS NULL) THEN NEW.AUDI_ID = GEN_ID(GEN_AUDITORIA, 1);
  IF (NEW.AUDI_FECHA IS NULL) THEN NEW.AUDI_FECHA = CURRENT_DATE;
  IF (NEW.AUDI_HORA IS NULL) THEN NEW.AUDI_HORA = CURRENT_TIME;
  IF (NEW.AUDI_USUARIO IS NULL) THEN NEW.AUDI_USUARIO = CURRENT_USER;
END^

CREATE TRIGGER MENSAJERIA_BI FOR MENSAJERIA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.MENS_ID IS NULL OR NEW.MENS_ID = 0) THEN NEW.MENS_ID = GEN_ID(GEN_MENSAJERIA, 1);
  IF (NEW.MENS_AUTOR IS NULL) THEN NEW.MENS_AUTOR = CURRENT_USER;
  IF (NEW.MENS_FECHA IS NULL) THEN NEW.MENS_FECHA = CURRENT_DATE;
  IF (NEW.MENS_HORA IS NULL) THEN NEW.MENS_HORA = CURRENT_TIME;
END^

SET TERM ; ^

-- ---- Document numbers -------------------------------------------------------------------------------

CREATE EXCEPTION PREFIJO_NO_REGISTRADO 'El prefijo no está registrado para el tipo de documento.';

SET TERM ^ ;

-- The number a new document stores, taken inside the transaction that stores it. The update locks the
-- prefix's row until that transaction ends, so a second till storing a document of the same prefix waits
-- and then fails with an update conflict instead of reading the same current number; it stores again in
-- a new transaction and gets the next one. A proposal ahead of the current number (moved past taken
-- numbers) is kept; the current number moves past the number taken. Prefixes with typed numbers
-- (PREF_AUTO = 'N') keep the number typed, padded with zeros to the width as the taken-number check pads
-- it, so that the check finds it and UNIQUE (prefix, number) refuses it twice.
CREATE PROCEDURE TOME_NUMERO (TIDO INTEGER, PREFIJO VARCHAR(10), PROPUESTO VARCHAR(20), ANCHO INTEGER)
RETURNS (NUMERO VARCHAR(20))
AS
DECLARE VARIABLE MANUAL CHAR(1);
DECLARE VARIABLE ACTUAL VARCHAR(20);
DECLARE VARIABLE N BIGINT;
DECLARE VARIABLE SIGUIENTE VARCHAR(20);
BEGIN
  UPDATE PREFIJOS SET PREF_ACTUAL = PREF_ACTUAL WHERE TIDO_COD = :TIDO AND PREF_PRE = :PREFIJO;
  IF (ROW_COUNT = 0) THEN EXCEPTION PREFIJO_NO_REGISTRADO;
  SELECT PREF_AUTO, TRIM(PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = :TIDO AND PREF_PRE = :PREFIJO
    INTO :MANUAL, :ACTUAL;
  PROPUESTO = TRIM(PROPUESTO);
  IF (MANUAL = 'N') THEN
  BEGIN
    NUMERO = PROPUESTO;
    IF (CHAR_LENGTH(NUMERO) < ANCHO) THEN NUMERO = LPAD(NUMERO, ANCHO, '0');
    SUSPEND;
    EXIT;
  END
  N = 1;
  IF (ACTUAL SIMILAR TO '[0-9]+') THEN N = CAST(ACTUAL AS BIGINT);
  IF (PROPUESTO SIMILAR TO '[0-9]+') THEN
    IF (CAST(PROPUESTO AS BIGINT) > N) THEN N = CAST(PROPUESTO AS BIGINT);
  NUMERO = CAST(N AS VARCHAR(20));
  IF (CHAR_LENGTH(NUMERO) < ANCHO) THEN NUMERO = LPAD(NUMERO, ANCHO, '0');
  SIGUIENTE = CAST(N + 1 AS VARCHAR(20));
  IF (CHAR_LENGTH(SIGUIENTE) < ANCHO) THEN SIGUIENTE = LPAD(SIGUIENTE, ANCHO, '0');
  UPDATE PREFIJOS SET PREF_ACTUAL = :SIGUIENTE WHERE TIDO_COD = :TIDO AND PREF_PRE = :PREFIJO;
  SUSPEND;
END^

SET TERM ; ^

SET TERM ^ ;

-- The program inserts a rate with id 0; the database gives it its id.
CREATE TRIGGER TASA_CAMBIO_MONEDA_BI FOR TASA_CAMBIO_MONEDA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.TACA_ID IS NULL OR NEW.TACA_ID = 0) THEN NEW.TACA_ID = GEN_ID(GEN_TASA_CAMBIO, 1);
END^

SET TERM ; ^
