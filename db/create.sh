#!/usr/bin/env bash
# Creates the general database and one company database from the scripts of this folder.
#
#   create.sh --app DIR --company CODE [--prefix PREFIX] [--demo] [--force] [--no-sync]
#
# The databases go to PREFIX/datos/general.fdb and PREFIX/datos/CODE/kelvaro.fdb; PREFIX defaults to
# DIR (embedded engine). A prefix "host:/path" or "host/port:/path" creates them on a Firebird server,
# with ISC_USER / ISC_PASSWORD of the environment (isql and gfix read them there: no password ever goes
# on a command line). Existing databases are kept unless --force. The first statement that fails stops
# the loader: it names the statement and the engine's error, removes the database it was building and
# exits non-zero.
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

# Every user of the program is a user of the database. What a user may do in the work of the shop is
# decided by the program's own rights (ACCESO_USUARIO), so every user reaches those tables. Who may log
# in, to which company, with which rights and whether as an administrator is decided by the tables below:
# every user reads them (the login does), only the administrators' role writes them, and only that role
# reads the password hashes. A user is given the role when he is an administrator (kelvaro-admin permisos);
# the program asks for it on every connection, and the database grants it to its members only.
ROLE=KELVARO_ADMIN
declare -A PROTECTED=(
  [general]="USUARIO USUARIO_CLAVE COMPANIA COMPANIA_USUARIO"
  [company]="USUARIO ACCESO_USUARIO LISTAPRE_USUARIOS"
)
grants() { # general|company
  local kind=$1 list="" t
  for t in ${PROTECTED[$kind]}; do list+="${list:+, }'$t'"; done
  cat <<SQL
CREATE ROLE $ROLE;
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$RELATIONS
      WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 AND TRIM(RDB\$RELATION_NAME) NOT IN ($list) INTO :n DO
    EXECUTE STATEMENT 'GRANT ALL ON "' || n || '" TO PUBLIC';
  FOR SELECT TRIM(RDB\$PROCEDURE_NAME) FROM RDB\$PROCEDURES WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || n || '" TO PUBLIC';
  FOR SELECT TRIM(RDB\$GENERATOR_NAME) FROM RDB\$GENERATORS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || n || '" TO PUBLIC';
  -- Without it a procedure's own exception reaches a user as a missing permission instead of its text.
  FOR SELECT TRIM(RDB\$EXCEPTION_NAME) FROM RDB\$EXCEPTIONS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || n || '" TO PUBLIC';
END^
SET TERM ; ^
SQL
  for t in ${PROTECTED[$kind]}; do
    echo "GRANT ALL ON $t TO ROLE $ROLE;"
    [ "$t" = USUARIO_CLAVE ] || echo "GRANT SELECT ON $t TO PUBLIC;"
  done
  # Each user marks his own last connection in the general database (and clears it on leaving).
  [ "$kind" = general ] && echo "GRANT UPDATE (FECCON) ON USUARIO TO PUBLIC;"
  true
}

# The database being built is dropped when a statement fails: nothing half built stays behind.
remove_database() { # location
  if [ "$remote" = 1 ]; then
    printf "CONNECT '%s';\nDROP DATABASE;\n" "$1" | isql-fb -q >/dev/null 2>&1 || true
  else
    rm -f "$1"
  fi
}

# Names the failing statement (isql stops after the line where the statement before it ended) and the
# source file it came from, shows the engine's error, removes the database and stops.
fail() { # location script output
  local loc=$1 script=$2 output=$3 line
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
  remove_database "$loc"
  echo "No se creó $loc." >&2
  exit 1
}

built=0
build() { # location folder(general|company) [demo file]; sets built=1 when it made the database
  local loc=$1 kind=$2 demofile=${3:-}
  built=0
  if [ "$remote" = 0 ]; then
    if [ -f "$loc" ]; then
      if [ "$force" != 1 ]; then
        echo "ya existe: $loc"
        return 0
      fi
      rm -f "$loc"
    fi
    mkdir -p "$(dirname "$loc")"
  fi
  {
    echo "SET SQL DIALECT 3;"
    echo "CREATE DATABASE '$loc' PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1;"
    schema "$kind"
    echo "COMMIT;"
    echo "-- archivo: permisos"
    grants "$kind"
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
  } > "$tmp/$kind.sql"
  isql -i "$tmp/$kind.sql" >"$tmp/$kind.out" 2>&1 || fail "$loc" "$tmp/$kind.sql" "$tmp/$kind.out"
  if [ "$remote" = 0 ]; then chmod 600 "$loc"; fi
  if [ "$nosync" = 1 ]; then
    gfix -write async "$loc" >"$tmp/$kind.out" 2>&1 || fail "$loc" /dev/null "$tmp/$kind.out"
  fi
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
