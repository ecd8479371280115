-- Demo: the second demo company, the same shop whose till shows the quantity panel (company.DEMO2.sql).
INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE, COMP_NIT, COMP_DV, COMP_DIR, COMP_TELS, COMP_ENCABEZADO, COMP_TIPOID, COMP_REGIMEN, COMP_PERSONA)
  VALUES ('DEMO2', 'Comercializadora Demo S.A.S. - panel de cantidad', '900123456', '7', 'Calle 10 # 20-30, Bogotá',
          '601 555 0100', 'Comercializadora Demo S.A.S. - NIT 900.123.456-7', '31', '48', '1');
INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('ADMIN', 'DEMO2');
