-- Demo company DEMO2: the demo company's goods, prices and settings, with its till at point of sale 2 taking
-- every item through the quantity panel (code, Enter, quantity, Enter, price, Enter).
UPDATE CONFIGURACION SET CONF_VALOR = 'NO'
  WHERE CONF_MODULO = 'FACTURACION' AND CONF_CATEGORIA = 'POS' AND CONF_PROPIEDAD = 'CAPTURAR SOLO CODIGOS DE BARRAS';
UPDATE PUNTO_VENTA SET PTVT_ID = 2, PTVT_NOM = 'PUNTO DE VENTA 2' WHERE PTVT_ID = 1;
