-- General database: users, companies and the users' rights to companies.

CREATE TABLE USUARIO (
  USUA_COD      VARCHAR(31) NOT NULL,
  USUA_NOMBRE   VARCHAR(60),
  USUA_ADMIN    CHAR(1) DEFAULT 'N',
  FECCON        DATE,
  CONSTRAINT PK_USUARIO PRIMARY KEY (USUA_COD)
);

-- Salted slow hash of each user's password, checked by the program itself when the engine is embedded
-- (an embedded engine does not check passwords). Apart from USUARIO because every user reads USUARIO
-- and the engine cannot deny the reading of one column: nobody but the administrators reads this one.
CREATE TABLE USUARIO_CLAVE (
  USUA_COD      VARCHAR(31) NOT NULL,
  USUA_CLAVE    VARCHAR(200),
  CONSTRAINT PK_USUARIO_CLAVE PRIMARY KEY (USUA_COD),
  CONSTRAINT FK_USUCLAVE_USUARIO FOREIGN KEY (USUA_COD) REFERENCES USUARIO (USUA_COD) ON DELETE CASCADE
);

CREATE TABLE COMPANIA (
  COMP_COD               VARCHAR(20) NOT NULL,
  COM_NOMBRE             VARCHAR(100),
  COMP_NIT               VARCHAR(20),
  COMP_DV                VARCHAR(2),
  COMP_LOGO              BLOB SUB_TYPE 0,
  COMP_DIR               VARCHAR(100),
  COMP_TELS              VARCHAR(60),
  COMP_ENCABEZADO        VARCHAR(500),
  COMP_MATRICULA         VARCHAR(30),
  COMP_RESPONSABILIDADES VARCHAR(100),
  COMP_TIPOID            VARCHAR(5),
  COMP_REGIMEN           VARCHAR(5),
  COMP_PERSONA           VARCHAR(5),
  CONSTRAINT PK_COMPANIA PRIMARY KEY (COMP_COD)
);

CREATE TABLE COMPANIA_USUARIO (
  USUA_COD  VARCHAR(31) NOT NULL,
  COMP_COD  VARCHAR(20) NOT NULL,
  CONSTRAINT PK_COMPANIA_USUARIO PRIMARY KEY (USUA_COD, COMP_COD),
  CONSTRAINT FK_COMPUSU_USUARIO FOREIGN KEY (USUA_COD) REFERENCES USUARIO (USUA_COD),
  CONSTRAINT FK_COMPUSU_COMPANIA FOREIGN KEY (COMP_COD) REFERENCES COMPANIA (COMP_COD)
);

-- @procedures

CREATE EXCEPTION CONEXION_AJENA 'Cada usuario marca solo su propia conexión.';

SET TERM ^ ;

-- The server's administrator and the database's owner (see the company database's DUENO_BASE).
CREATE FUNCTION DUENO_BASE RETURNS BOOLEAN
AS
BEGIN
  RETURN CURRENT_USER = 'SYSDBA' OR CURRENT_USER = (SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS
                                                   WHERE RDB$RELATION_NAME = 'RDB$DATABASE');
END^

-- Every user may write FECCON (the grants), but each marks only his own day of connection; the
-- administrators' role writes any row.
CREATE TRIGGER USUARIO_CONEXION FOR USUARIO ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  IF (NEW.FECCON IS DISTINCT FROM OLD.FECCON AND OLD.USUA_COD <> CURRENT_USER
      AND CURRENT_ROLE <> 'KELVARO_ADMIN' AND NOT DUENO_BASE()) THEN
    EXCEPTION CONEXION_AJENA;
END^

SET TERM ; ^
