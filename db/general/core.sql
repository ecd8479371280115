-- General database: users, companies and the users' rights to companies.

CREATE TABLE USUARIO (
  USUA_COD      VARCHAR(31) NOT NULL,
  USUA_NOMBRE   VARCHAR(60),
  USUA_ADMIN    CHAR(1) DEFAULT 'N',
  FECCON        DATE,
  -- Salted slow hash of the password, checked by the program itself when the engine is embedded
  -- (an embedded engine does not check passwords).
  USUA_CLAVE    VARCHAR(200),
  CONSTRAINT PK_USUARIO PRIMARY KEY (USUA_COD)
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

-- ---- Rights of the program's users -------------------------------------------------------------------
-- Users of the program connect under their own names (a server's users, or any name on the embedded
-- engine) and are not the databases' owners: every table, generator and procedure defined so far is
-- open to them, and the login decides who gets in. The tables must be committed before they can be granted.
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE nombre VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 INTO :nombre DO
    EXECUTE STATEMENT 'GRANT ALL ON "' || nombre || '" TO PUBLIC';
  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 INTO :nombre DO
    EXECUTE STATEMENT 'GRANT USAGE ON GENERATOR "' || nombre || '" TO PUBLIC';
  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :nombre DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || nombre || '" TO PUBLIC';
END^
SET TERM ; ^
