-- Demo: one company and its administrator (the password hash is set by the loader).
INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE, COMP_NIT, COMP_DV, COMP_DIR, COMP_TELS, COMP_ENCABEZADO, COMP_TIPOID, COMP_REGIMEN, COMP_PERSONA)
  VALUES ('DEMO', 'Comercializadora Demo S.A.S.', '900123456', '7', 'Calle 10 # 20-30, Bogotá', '601 555 0100',
          'Comercializadora Demo S.A.S. - NIT 900.123.456-7', '31', '48', '1');
INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES ('ADMIN', 'Administrador', 'S');
INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('ADMIN', 'DEMO');
