#!/usr/bin/env bash
# Creates the general database and one company database from the scripts of this folder.
#
#   create.sh --app DIR --company CODE [--prefix PREFIX] [--demo] [--force] [--no-sync]
#
# The databases go to PREFIX/datos/general.fdb and PREFIX/datos/CODE/kelvaro.fdb; PREFIX defaults to
# DIR (embedded engine). A prefix "host:/path" or "host/port:/path" creates them on a Firebird server,
# with ISC_USER / ISC_PASSWORD of the environment (isql and gfix read them there: no password ever goes
# on a command line). An existing database, here or on the server, is kept ("ya existe") unless --force,
# which replaces it. The first statement that fails stops the loader: it names the statement and the
# engine's error, removes the database this run was building (never one it did not create) and exits
# non-zero. db/grants says who may do what in each database; the loader refuses a database whose tables,
# views, procedures or functions that table does not list.
# --demo adds the demo company, its settings and its administrator: the administrator's password is
# KELVARO_ADMIN_PASSWORD, or a generated one kept in DIR/clave_admin.txt (readable by its owner only).
# --no-sync turns forced writes off: only for throw-away test templates.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app="" company="" prefix="" demo=0 force=0 nosync=0
while [ $# -gt 0 ]; do
  case "$1" in
    --app) app=$2; shift 2 ;;
    --company) company=$2; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --demo) demo=1; shift ;;
    --force) force=1; shift ;;
    --no-sync) nosync=1; shift ;;
    *) echo "opción desconocida: $1" >&2; exit 2 ;;
  esac
done
[ -n "$app" ] && [ -n "$company" ] || { echo "uso: create.sh --app DIR --company CODE [--prefix P] [--demo]" >&2; exit 2; }
[[ "$company" =~ ^[A-Za-z0-9_]+$ ]] || { echo "código de compañía inválido: $company" >&2; exit 2; }
# The embedded engine lets in whoever can open the files: the application folder, the databases and the
# password file belong to the operating-system user who runs this (and the program), and to nobody else.
umask 077
mkdir -p "$app"
chmod 700 "$app"
app=$(cd "$app" && pwd)
[ -n "$prefix" ] || prefix=$app
remote=0
# "host:/path" or "host/port:/path" (a drive letter alone is a local path).
[[ "$prefix" =~ ^[^/:]{2,}(/[0-9]+)?: ]] && remote=1

# Subsystem order: tables and generators of every script first, then procedures and triggers.
ORDER=(core articles parties pos printing einvoice cash returns receivables accounting sales_followup
       sales_documents customer_notes purchasing payables supplier_edocs inventory)

isql() { isql-fb -q -b -ch UTF8 "$@"; }

section() { # file phase(1|2)
  awk -v phase="$2" '/^-- @procedures/ { p = 2; next } { if ((p ? p : 1) == phase) print }' "$1"
}

schema() { # folder
  for phase in 1 2; do
    for s in "${ORDER[@]}"; do
      f="$here/$1/$s.sql"
      if [ -f "$f" ]; then
        echo "-- archivo: db/$1/$s.sql"
        section "$f" "$phase"
      fi
    done
  done
}

# Who may do what in the databases is the table db/grants (one row per table, view, procedure and function
# of each database: what every user, PUBLIC, may do with it). The administrators' role may do everything;
# a user is given it when he is an administrator (kelvaro-admin permisos), the program asks for it on
# every connection, and the database grants it to its members only. Procedures and triggers hold the
# rights their own statements need (read what they name, write what they insert, update or delete, take
# the sequences they use, call what they call), so a user reaches the rest through them alone.
ROLE=KELVARO_ADMIN
GRANTS=$here/grants

# The objects of a database: "T name" for tables and views, "P name" procedures, "F name" functions.
objects() { # location
  {
    printf "CONNECT '%s';\nSET HEADING OFF;\n" "$1"
    cat <<'SQL'
SELECT 'T ' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;
SELECT 'P ' || TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;
SELECT 'F ' || TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;
SQL
  } >"$tmp/objects.sql"
  isql -i "$tmp/objects.sql" 2>&1 | awk 'NF == 2 && ($1 == "T" || $1 == "P" || $1 == "F")'
}

# The GRANT statements of db/grants for one database, checked against its objects: every object has its
# row and every row names an object. Prints the reasons and fails otherwise.
public_grants() { # general|company objects-file
  awk -v kind="$1" -v objects="$2" '
    BEGIN { while ((getline line < objects) > 0) { split(line, f, " "); what[f[2]] = f[1] } }
    /^[[:space:]]*(#|$)/ { next }
    $1 != kind { next }
    {
      name = $2
      if (!(name in what)) { print "db/grants nombra " name ", que no existe en la base " kind > "/dev/stderr"; bad = 1; next }
      if (name in seen) { print "db/grants nombra dos veces " name > "/dev/stderr"; bad = 1; next }
      seen[name] = 1
      if ($3 == "-") next
      # Rights separated by commas; a column list in parentheses keeps its own commas.
      n = 0; token = ""; depth = 0
      for (i = 1; i <= length($3); i++) {
        c = substr($3, i, 1)
        if (c == "(") depth++
        if (c == ")") depth--
        if (c == "," && depth == 0) { rights[++n] = token; token = ""; continue }
        token = token c
      }
      rights[++n] = token
      for (i = 1; i <= n; i++) {
        r = rights[i]
        if (what[name] == "T" && r ~ /^(SELECT|INSERT|DELETE|UPDATE|UPDATE\([A-Z0-9_$,]+\))$/) {
          if (r ~ /\(/) { sub(/\(/, " (", r); gsub(/,/, ", ", r) }
          print "GRANT " r " ON " name " TO PUBLIC;"
        } else if (what[name] != "T" && r == "EXECUTE") {
          print "GRANT EXECUTE ON " (what[name] == "P" ? "PROCEDURE " : "FUNCTION ") name " TO PUBLIC;"
        } else {
          print "db/grants: derecho desconocido para " name ": " r > "/dev/stderr"; bad = 1
        }
      }
    }
    END {
      for (name in what) if (!(name in seen)) { print "falta en db/grants: " name " (base " kind ")" > "/dev/stderr"; bad = 1 }
      exit bad
    }' "$GRANTS"
}

# The role's rights and those of the procedures and triggers, read from the database's catalogue.
derived_grants() {
  cat <<SQL
CREATE ROLE $ROLE;
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$RELATIONS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT ALL ON "' || n || '" TO ROLE $ROLE';
  FOR SELECT TRIM(RDB\$PROCEDURE_NAME) FROM RDB\$PROCEDURES WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || n || '" TO ROLE $ROLE';
  FOR SELECT TRIM(RDB\$FUNCTION_NAME) FROM RDB\$FUNCTIONS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || n || '" TO ROLE $ROLE';
  FOR SELECT TRIM(RDB\$GENERATOR_NAME) FROM RDB\$GENERATORS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || n || '" TO ROLE $ROLE';
  FOR SELECT TRIM(RDB\$EXCEPTION_NAME) FROM RDB\$EXCEPTIONS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || n || '" TO ROLE $ROLE';
END^

-- Each procedure, function and trigger: what it names, read from the dependencies the engine keeps;
-- whether it writes a table, read from its own text (statements laid out on one line of single blanks).
EXECUTE BLOCK AS
  DECLARE quien VARCHAR(63);
  DECLARE clase VARCHAR(10);
  DECLARE texto BLOB SUB_TYPE TEXT;
  DECLARE que VARCHAR(63);
  DECLARE tipo SMALLINT;
  DECLARE derechos VARCHAR(40);
BEGIN
  FOR SELECT TRIM(RDB\$PROCEDURE_NAME), 'PROCEDURE', RDB\$PROCEDURE_SOURCE FROM RDB\$PROCEDURES
        WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0
      UNION ALL
      SELECT TRIM(RDB\$FUNCTION_NAME), 'FUNCTION', RDB\$FUNCTION_SOURCE FROM RDB\$FUNCTIONS
        WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0
      UNION ALL
      SELECT TRIM(RDB\$TRIGGER_NAME), 'TRIGGER', RDB\$TRIGGER_SOURCE FROM RDB\$TRIGGERS
        WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0
      INTO :quien, :clase, :texto DO
  BEGIN
    texto = ' ' || UPPER(texto) || ' ';
    texto = REPLACE(REPLACE(REPLACE(texto, ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' '), ASCII_CHAR(9), ' ');
    texto = REPLACE(REPLACE(REPLACE(REPLACE(texto, '(', ' '), ')', ' '), ';', ' '), ',', ' ');
    WHILE (POSITION('  ' IN texto) > 0) DO
      texto = REPLACE(texto, '  ', ' ');
    FOR SELECT DISTINCT TRIM(RDB\$DEPENDED_ON_NAME), RDB\$DEPENDED_ON_TYPE FROM RDB\$DEPENDENCIES
        WHERE RDB\$DEPENDENT_NAME = :quien AND RDB\$DEPENDED_ON_TYPE IN (0, 1, 5, 7, 14, 15)
          AND RDB\$DEPENDED_ON_NAME NOT STARTING WITH 'RDB\$' AND RDB\$DEPENDED_ON_NAME NOT STARTING WITH 'MON\$'
        INTO :que, :tipo DO
    BEGIN
      IF (tipo IN (0, 1)) THEN
      BEGIN
        derechos = 'SELECT';
        IF (POSITION(' INSERT INTO ' || que || ' ' IN texto) > 0 OR POSITION(' MERGE INTO ' || que || ' ' IN texto) > 0) THEN
          derechos = derechos || ', INSERT';
        IF (POSITION(' UPDATE ' || que || ' ' IN texto) > 0 OR POSITION(' OR INSERT INTO ' || que || ' ' IN texto) > 0
            OR POSITION(' MERGE INTO ' || que || ' ' IN texto) > 0) THEN
          derechos = derechos || ', UPDATE';
        IF (POSITION(' DELETE FROM ' || que || ' ' IN texto) > 0 OR POSITION(' MERGE INTO ' || que || ' ' IN texto) > 0) THEN
          derechos = derechos || ', DELETE';
        EXECUTE STATEMENT 'GRANT ' || derechos || ' ON "' || que || '" TO ' || clase || ' "' || quien || '"';
      END
      ELSE IF (tipo = 5) THEN
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || que || '" TO ' || clase || ' "' || quien || '"';
      ELSE IF (tipo = 15) THEN
        EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || que || '" TO ' || clase || ' "' || quien || '"';
      ELSE IF (tipo = 14) THEN
        EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || que || '" TO ' || clase || ' "' || quien || '"';
      ELSE IF (tipo = 7) THEN
        EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || que || '" TO ' || clase || ' "' || quien || '"';
    END
  END
END^
SET TERM ; ^
SQL
}

database_exists() { # location
  if [ "$remote" = 0 ]; then
    [ -f "$1" ]
  else
    printf "CONNECT '%s';\n" "$1" | isql-fb -q -b >/dev/null 2>&1
  fi
}

# Only a database this run created is ever removed: a failure after its creation removes it, so nothing
# half built stays behind; an existing database is replaced only with --force, before anything is made.
remove_database() { # location
  if [ "$remote" = 1 ]; then
    printf "CONNECT '%s';\nDROP DATABASE;\n" "$1" | isql-fb -q -b >/dev/null 2>&1
  else
    rm -f "$1"
  fi
}

# Names the failing statement (isql stops after the line where the statement before it ended) and the
# source file it came from, shows the engine's error, removes the database when this run created it, and
# stops.
fail() { # location script output created(0|1)
  local loc=$1 script=$2 output=$3 created=${4:-1} line
  line=$(sed -n 's/^After line \([0-9]*\) .*/\1/p' "$output" | tail -1)
  echo "Error al crear $loc" >&2
  if [ -n "$line" ]; then
    awk -v after="$line" '
      BEGIN { term = ";" }
      /^-- archivo: / { file = substr($0, 13) }
      # The terminator in force: SET TERM changes it around procedures and triggers.
      toupper($1) == "SET" && toupper($2) == "TERM" { term = $3; next }
      NR <= after { next }
      !started && ($0 ~ /^[[:space:]]*$/ || $0 ~ /^[[:space:]]*--/) { next }
      {
        if (!started) print "en " (file ? file : "la creación de la base de datos") ", sentencia:"
        started = 1
        print "  " $0
        t = $0
        sub(/[[:space:]]+$/, "", t)
        if (substr(t, length(t) - length(term) + 1) == term) exit
      }' "$script" >&2
  fi
  grep -v '^After line' "$output" | sed 's/^/  /' >&2
  if [ "$created" = 1 ]; then
    remove_database "$loc" || true
    echo "No se creó $loc." >&2
  else
    echo "No se creó $loc; lo que había en esa ubicación quedó como estaba." >&2
  fi
  exit 1
}

# Runs a script on a database this run created.
run() { # location script
  { printf "CONNECT '%s';\n" "$1"; cat "$2"; } >"$2.run"
  isql -i "$2.run" >"$2.out" 2>&1 || fail "$1" "$2.run" "$2.out"
}

built=0
build() { # location folder(general|company) [demo file]; sets built=1 when it made the database
  local loc=$1 kind=$2 demofile=${3:-}
  built=0
  if database_exists "$loc"; then
    if [ "$force" != 1 ]; then
      echo "ya existe: $loc"
      return 0
    fi
    if ! remove_database "$loc"; then
      echo "No se pudo borrar $loc para crearla de nuevo (--force); quedó como estaba." >&2
      exit 1
    fi
  fi
  [ "$remote" = 1 ] || mkdir -p "$(dirname "$loc")"
  printf "SET SQL DIALECT 3;\nCREATE DATABASE '%s' PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1;\nCOMMIT;\n" \
    "$loc" >"$tmp/$kind.create.sql"
  isql -i "$tmp/$kind.create.sql" >"$tmp/$kind.create.out" 2>&1 ||
    fail "$loc" "$tmp/$kind.create.sql" "$tmp/$kind.create.out" 0
  # From here on the database is this run's own.
  if [ "$remote" = 0 ]; then chmod 600 "$loc"; fi
  if [ "$nosync" = 1 ]; then
    gfix -write async "$loc" >"$tmp/$kind.out" 2>&1 || fail "$loc" /dev/null "$tmp/$kind.out"
  fi
  { schema "$kind"; echo "COMMIT;"; } >"$tmp/$kind.sql"
  run "$loc" "$tmp/$kind.sql"

  objects "$loc" >"$tmp/$kind.objects"
  {
    echo "-- archivo: db/grants"
    public_grants "$kind" "$tmp/$kind.objects" || {
      echo "db/grants no corresponde a la base $kind: se corrige la tabla de permisos." >&2
      remove_database "$loc" || true
      echo "No se creó $loc." >&2
      exit 1
    }
    echo "COMMIT;"
    echo "-- archivo: permisos de los procedimientos y disparadores"
    derived_grants
    echo "COMMIT;"
    # The demo data: the main file, then one file per subsystem (company_articles.sql, ...) in load order.
    if [ -n "$demofile" ] && [ -f "$demofile" ]; then
      echo "-- archivo: ${demofile#"$here/"}"
      cat "$demofile"
      echo "COMMIT;"
      for s in "${ORDER[@]}"; do
        f="${demofile%.sql}_$s.sql"
        if [ -f "$f" ]; then
          echo "-- archivo: ${f#"$here/"}"
          cat "$f"
          echo "COMMIT;"
        fi
      done
    fi
  } >"$tmp/$kind.grants.sql"
  run "$loc" "$tmp/$kind.grants.sql"
  built=1
  echo "creada: $loc"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Adds a file's statements to a database that exists. On failure the company database just built goes (the
# general database, which may hold other companies, stays as it was: the file runs in one transaction).
overlay() { # location file
  { echo "CONNECT '$1';"; echo "-- archivo: ${2#"$here/"}"; cat "$2"; echo "COMMIT;"; } > "$tmp/overlay.sql"
  isql -i "$tmp/overlay.sql" >"$tmp/overlay.out" 2>&1 || fail "$companydb" "$tmp/overlay.sql" "$tmp/overlay.out"
}

general="$prefix/datos/general.fdb"
companydb="$prefix/datos/$company/kelvaro.fdb"
build "$general" general "$( [ $demo = 1 ] && echo "$here/demo/general.sql")"
made_general=$built
build "$companydb" company "$( [ $demo = 1 ] && echo "$here/demo/company.sql")"
# Another demo company than DEMO is the demo company with its own differences: its settings
# (demo/company.CODE.sql) and its rows in the general database (demo/general.CODE.sql).
if [ "$demo" = 1 ] && [ "$built" = 1 ]; then
  [ -f "$here/demo/company.$company.sql" ] && overlay "$companydb" "$here/demo/company.$company.sql"
  [ -f "$here/demo/general.$company.sql" ] && overlay "$general" "$here/demo/general.$company.sql"
fi

if [ "$demo" = 1 ] && [ "$made_general" = 1 ]; then
  tool=${KELVARO_ADMIN_TOOL:-kelvaro-admin}
  if [ -n "${KELVARO_ADMIN_PASSWORD:-}" ]; then
    password=$KELVARO_ADMIN_PASSWORD
  else
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 16)
    (umask 077; printf '%s\n' "$password" > "$app/clave_admin.txt")
    echo "Clave del usuario ADMIN: $password (guardada en $app/clave_admin.txt)"
  fi
  printf '%s\n' "$password" | "$tool" clave --general "$general" --usuario ADMIN
fi
